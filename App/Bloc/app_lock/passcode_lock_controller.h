#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

class LocalAuthServices;
class UserMessages;

// What one passcode keypad asks for.
struct PasscodeLockRequest {
    enum class Mode {
        Create, // a new passcode: a first entry, then the same digits again
        Unlock, // the digits must equal the stored passcode
    };

    Mode mode = Mode::Create;
    QString pin; // Unlock: the stored passcode
    // Unlock: the provider may close the lock without unlocking (never at start-up).
    bool canCancel = false;

    static PasscodeLockRequest creating();
    static PasscodeLockRequest unlocking(QString pin, bool canCancel);
};

// The passcode keypad's entry and what it leads to, without the screen: creating stores the confirmed
// passcode, unlocking compares the digits or asks the device owner. The entered digits never leave it.
// Once finished it takes no more input.
class PasscodeLockController : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasscodeLockController)
public:
    // Every third wrong entry in a row offers to sign in again.
    static constexpr int kWrongEntriesBeforeAlert = 3;

    PasscodeLockController(LocalAuthServices& auth, UserMessages& messages, PasscodeLockRequest request,
                           QObject* parent = nullptr);
    ~PasscodeLockController() override;

    PasscodeLockRequest::Mode mode() const { return m_request.mode; }
    QString title() const;
    int digits() const;
    int entered() const { return static_cast<int>(m_entered.size()); }
    // The cancel control is offered while nothing is entered.
    bool offersCancel() const { return m_request.canCancel && m_entered.isEmpty(); }
    bool offersDeviceOwner() const { return m_request.mode == PasscodeLockRequest::Mode::Unlock; }
    // While busy no input is taken: a passcode being stored, a device-owner check or a log-out running.
    bool isBusy() const { return m_busy || m_finished; }

    void typeDigit(int digit);
    void deleteDigit();
    // Takes a full entry; typing the last digit does the same.
    void confirm();
    void cancel();
    void unlockByDeviceOwner();
    // For work the screen runs on the lock's behalf (the log-out after a forgotten passcode).
    void setBusy(bool busy);

signals:
    void changed();
    // True once a passcode was stored or the lock unlocked; false when cancelled.
    void finished(bool result);
    // The wrong entry that offers to sign in again.
    void forgotten();

private:
    QCoro::Task<> store(QString pin);
    QCoro::Task<> checkDeviceOwner();
    void refuse();
    void finish(bool result);

    LocalAuthServices& m_auth;
    UserMessages& m_messages;
    PasscodeLockRequest m_request;
    QString m_entered;
    QString m_firstEntry;
    bool m_confirming = false;
    int m_attempt = 1;
    bool m_busy = false;
    bool m_finished = false;
};
