#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

// The two account operations of the app bar that have no screen of their own.
class AccountActions {
public:
    // Asks for the stored passcode (the lock screen may be cancelled), then lets the provider set a new
    // one. Does nothing when no passcode is stored.
    static QCoro::Task<> changePasscode(QWidget* context);

    enum class Passcode { Keep, Forget };

    // Ends the session on this machine and opens the landing screen with every other route removed.
    // While recordings wait for upload it first says how many would be discarded and asks; confirmed,
    // their queue entries go and with them the recordings made here (picked files stay). With
    // Passcode::Forget the passcode goes after the session, before the landing screen opens. True when
    // the session ended; false when the provider kept it.
    static QCoro::Task<bool> logOut(QWidget* context, Passcode passcode = Passcode::Keep);

    // The question asked before discarding `count` waiting recordings.
    static QString discardQuestion(int count);
};
