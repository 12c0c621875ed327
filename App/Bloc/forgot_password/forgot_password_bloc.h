#pragma once

#include "Bloc/bloc.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <variant>

class ApiServices;

struct SendVerificationOTP {
    QString email;
};
struct VerifyVerificationOTP {
    QString email;
    QString code;
};
struct UpdatePassword {
    QString email;
    QString newPassword;
};

struct ForgotPasswordInitial {};
struct LoadingState {};
struct OTPSent {};
struct OTPWrong {};
struct OTPVerifed {};
struct PasswordResetSuccess {};
using ForgotPasswordState =
    std::variant<ForgotPasswordInitial, LoadingState, OTPSent, OTPWrong, OTPVerifed, PasswordResetSuccess>;

// Password recovery in three steps against the server: send a code to the address, check the code, set
// the new password. The recovery actions report the server's refusals themselves; leaving for the
// landing screen after a success is the screen's.
class ForgotPasswordBloc : public Bloc<ForgotPasswordState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForgotPasswordBloc)
public:
    explicit ForgotPasswordBloc(ApiServices& api, QObject* parent = nullptr);

private:
    QCoro::Task<> sendCode(SendVerificationOTP event);
    QCoro::Task<> verifyCode(VerifyVerificationOTP event);
    QCoro::Task<> updatePassword(UpdatePassword event);

    ApiServices& m_api;
};
