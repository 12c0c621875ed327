#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The app lock's authentication: the stored passcode (kept in the local store) and the device owner's own
// check. The screens that ask for the passcode live with the app lock's views.
class LocalAuthServices {
public:
    static constexpr int kPasscodeLength = 4;

    // The stored passcode when it can be typed on the keypad; an empty text or one with anything but
    // digits counts as no passcode, so the provider creates a new one.
    static std::optional<QString> usablePin(const std::optional<QString>& stored);

    // The usable stored passcode, if any.
    std::optional<QString> storedPin() const;
    // True once the passcode is kept.
    QCoro::Task<bool> storePin(QString pin);
    // True once no passcode is kept any more.
    QCoro::Task<bool> deletePin();

    // The device owner's check (biometrics or account password); true when it passed.
    QCoro::Task<bool> authenticate();
};
