#pragma once

#include "Bloc/bloc.h"
#include "Bloc/otp/otp_event.h"
#include "Bloc/otp/otp_state.h"

#include <QString>

#include <optional>

class ApiServices;

// Verifies a changed mobile number of the signed-in provider with a one-time code. It remembers the last
// verified pair of country code and number; a passed check makes the pair the code was sent to the verified
// one and reloads the profile. The server actions show their own messages.
class OtpBloc : public Bloc<OtpState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OtpBloc)
public:
    OtpBloc(QString countryCode, QString mobile, QObject* parent = nullptr);

    QString verifiedCountryCode() const { return m_verifiedCountryCode; }
    QString verifiedMobile() const { return m_verifiedMobile; }

private:
    struct Pair {
        QString countryCode;
        QString mobile;
    };

    void checkNumberChange(CheckNumberChange event);
    QCoro::Task<> sendOTP(SendOTP event);
    QCoro::Task<> verifyOTP(VerifyOTP event);

    ApiServices& m_apiServices;
    QString m_verifiedCountryCode;
    QString m_verifiedMobile;
    // Where the last code went: the code the user types belongs to this pair, whatever the form shows now.
    std::optional<Pair> m_sentTo;
    bool m_verifying = false;
};
