#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

// The app lock's two screens, shown over `context`'s window.
class AppLock {
public:
    // The creation screen; it cannot be left before a passcode was stored. True once stored; false when
    // the window went away first.
    static QCoro::Task<bool> createLock(QWidget* context);
    // The lock screen for `pin`. True when unlocked by the digits or the device owner's check; false when
    // cancelled (only with `canCancel`), left through "Log Out", or given a passcode that cannot be typed.
    static QCoro::Task<bool> lockScreen(QWidget* context, QString pin, bool canCancel = false);
};
