#pragma once

#include <QString>

struct OtpEvent {};

// The pair as the form now shows it; the country code is empty while none is chosen.
struct CheckNumberChange : OtpEvent {
    QString countryCode;
    QString mobile;
};

struct SendOTP : OtpEvent {
    QString countryCode;
    QString mobile;
};

struct VerifyOTP : OtpEvent {
    QString countryCode;
    QString mobile;
    QString code;
};
