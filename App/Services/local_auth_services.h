#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

// The app lock: the screen that creates the passcode, the lock screen that asks for it, and the device
// owner's own unlock. The passcode itself lives in the local store.
class LocalAuthServices {
public:
    static constexpr int kPasscodeLength = 4;
    // Every third wrong entry in a row offers to sign in again.
    static constexpr int kWrongEntriesBeforeAlert = 3;

    // The stored passcode when it can be typed on the keypad; an empty text or one with anything but
    // digits counts as no passcode, so the provider creates a new one.
    static std::optional<QString> usablePin(const std::optional<QString>& stored);

    // Shows the creation screen over `context`'s window; it cannot be left before a passcode was
    // stored. True once stored; false when the window went away first.
    QCoro::Task<bool> createLock(QWidget* context);
    // Shows the lock screen for `pin`. True when unlocked by the digits or the device owner's check;
    // false when cancelled (only with `canCancel`), left through "Log Out", or given a passcode that
    // cannot be typed.
    QCoro::Task<bool> lockScreen(QWidget* context, QString pin, bool canCancel = false);
    // The device owner's check (biometrics or account password); true when it passed.
    QCoro::Task<bool> authenticate();
};
