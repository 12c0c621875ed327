/*
 * Carries a mobile-number change through sending and verifying a code. sendOTP asks the server for
 * a code and remembers in m_sentTo where it went. verifyOTP checks the typed code against that
 * pair and, on success, makes it the verified pair and reloads the profile. Each outcome state is
 * held for kBasicDelay before the next.
 */
#include "Bloc/otp/otp_bloc.h"

#include "Services/api_services.h"
#include "Services/basic_data_settings.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"
#include "Utils/logging.h"

#include <QPointer>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds kBasicDelay{2000};

} // namespace

OtpBloc::OtpBloc(QString countryCode, QString mobile, QObject* parent)
    : Bloc<OtpState>(OtpInitial{}, parent)
    , m_apiServices(getIt<ApiServices>())
    , m_verifiedCountryCode(std::move(countryCode))
    , m_verifiedMobile(std::move(mobile)) {
    // Synchronous: the comparison needs no server call.
    on<CheckNumberChange>([this](CheckNumberChange event) { checkNumberChange(std::move(event)); });
    on<SendOTP>([this](SendOTP event) { return sendOTP(std::move(event)); });
    on<VerifyOTP>([this](VerifyOTP event) { return verifyOTP(std::move(event)); });
}

void OtpBloc::checkNumberChange(CheckNumberChange event) {
    // The country code is compared too, so choosing another code for the same number counts as a
    // change.
    if (event.countryCode == m_verifiedCountryCode && event.mobile == m_verifiedMobile)
        emitState(OtpInitial{});
    else
        emitState(NumberChanged{});
}

QCoro::Task<> OtpBloc::sendOTP(SendOTP event) {
    QPointer<OtpBloc> self(this);
    emitState(OtpLoader{});
    const bool sent = co_await m_apiServices.sendOTP(event.mobile, event.countryCode);
    if (!self)
        co_return;
    // Only a successful send replaces m_sentTo; a failed one keeps any earlier pair.
    if (sent)
        m_sentTo = Pair{event.countryCode, event.mobile};
    co_await Delays::wait(kBasicDelay);
    if (!self)
        co_return;
    if (sent) {
        emitState(OtpSent{});
        co_return;
    }
    emitState(OtpError{});
    co_await Delays::wait(kBasicDelay);
    if (!self)
        co_return;
    emitState(OtpInitial{});
}

QCoro::Task<> OtpBloc::verifyOTP(VerifyOTP event) {
    QPointer<OtpBloc> self(this);
    // The flag stays set until the last state of the running verify is out.
    if (m_verifying)
        co_return;
    if (!m_sentTo) {
        toLog(QStringLiteral("no code was sent; nothing to verify"), QStringLiteral("OtpBloc "));
        co_return;
    }
    m_verifying = true;
    // Copied before the await, so a send finishing meanwhile cannot change the pair this code is
    // checked against.
    const Pair pair = *m_sentTo;
    emitState(OtpLoader{});
    // The pair comes from m_sentTo; the VerifyOTP event's own countryCode and mobile are not read.
    const bool accepted = co_await m_apiServices.verifyOTP(pair.mobile, pair.countryCode, event.code);
    if (!self)
        co_return;
    co_await Delays::wait(kBasicDelay);
    if (!self)
        co_return;
    // Running until its last state is out, so a second verify cannot interleave its states with these.
    if (!accepted) {
        emitState(OtpWrong{});
        co_await Delays::wait(kBasicDelay);
        if (!self)
            co_return;
        emitState(OtpSent{});
        m_verifying = false;
        co_return;
    }
    m_verifiedCountryCode = pair.countryCode;
    m_verifiedMobile = pair.mobile;
    // Cleared so the pair needs a fresh send before another verify.
    m_sentTo.reset();
    co_await userDetailsDataSettings();
    if (!self)
        co_return;
    emitState(OtpDone{});
    co_await Delays::wait(kBasicDelay);
    if (!self)
        co_return;
    emitState(OtpInitial{});
    m_verifying = false;
}
