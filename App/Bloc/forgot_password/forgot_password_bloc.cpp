/*
 * Drives password recovery through three server calls. Each handler puts the controller into
 * LoadingState, awaits the ApiServices request and then emits the outcome. A QPointer guard after
 * each await drops the result when the controller was destroyed while the request ran. A refused
 * code shows OTPWrong for a while and then returns to OTPSent.
 */
#include "Bloc/forgot_password/forgot_password_bloc.h"

#include "Services/api_services.h"
#include "Utils/delays.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {

constexpr auto kWrongCodeShown = 1s;

} // namespace

ForgotPasswordBloc::ForgotPasswordBloc(ApiServices& api, QObject* parent)
    : Bloc<ForgotPasswordState>(ForgotPasswordInitial{}, parent)
    , m_api(api) {
    on<SendVerificationOTP>([this](SendVerificationOTP event) { return sendCode(std::move(event)); });
    on<VerifyVerificationOTP>([this](VerifyVerificationOTP event) { return verifyCode(std::move(event)); });
    on<UpdatePassword>([this](UpdatePassword event) { return updatePassword(std::move(event)); });
}

QCoro::Task<> ForgotPasswordBloc::sendCode(SendVerificationOTP event) {
    QPointer<ForgotPasswordBloc> self(this);
    emitState(LoadingState{});
    const bool sent = co_await m_api.forgotPassword(std::move(event.email));
    // Emitting after the await on a controller destroyed meanwhile would touch freed memory, so
    // the result is dropped.
    if (!self)
        co_return;
    // A failed send returns to the start instead of leaving the screen in LoadingState, so the
    // address can be entered again.
    if (sent)
        emitState(OTPSent{});
    else
        emitState(ForgotPasswordInitial{});
}

QCoro::Task<> ForgotPasswordBloc::verifyCode(VerifyVerificationOTP event) {
    QPointer<ForgotPasswordBloc> self(this);
    emitState(LoadingState{});
    const bool accepted = co_await m_api.forgotPasswordOTPverify(std::move(event.email), std::move(event.code));
    if (!self)
        co_return;
    if (accepted) {
        emitState(OTPVerifed{});
        co_return;
    }
    emitState(OTPWrong{});
    // OTPWrong is held for kWrongCodeShown (one second) so the screen can show it before the code
    // entry comes back.
    co_await Delays::wait(kWrongCodeShown);
    // A resend started meanwhile owns the screen now.
    if (self && std::holds_alternative<OTPWrong>(state()))
        emitState(OTPSent{});
}

QCoro::Task<> ForgotPasswordBloc::updatePassword(UpdatePassword event) {
    QPointer<ForgotPasswordBloc> self(this);
    emitState(LoadingState{});
    const bool changed = co_await m_api.resetPasswordRequest(std::move(event.email), std::move(event.newPassword));
    if (!self)
        co_return;
    if (!changed) {
        // A refused password change reuses OTPWrong, so the screen reports it the same way as a
        // wrong code.
        emitState(OTPWrong{});
        co_return;
    }
    emitState(PasswordResetSuccess{});
}
