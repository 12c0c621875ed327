/*
 * Runs the passcode keypad without its screen: digits gather in m_entered, and once there are
 * digits() of them, confirm() decides. Creating takes two passes: the first entry is kept in
 * m_firstEntry and m_confirming switches the title; a matching second entry is stored through
 * LocalAuthServices while the keypad is busy. Unlocking compares the entry with the request's
 * passcode and counts wrong entries in m_attempt. finish() sets m_finished, which keeps isBusy()
 * true from then on, so every later input is ignored.
 */
#include "Bloc/app_lock/passcode_lock_controller.h"

#include "Services/local_auth_services.h"
#include "Services/user_messages.h"

#include <QPointer>

namespace {

const QString kSetTitle = QStringLiteral("Set Passcode");
const QString kConfirmTitle = QStringLiteral("Confirm Passcode");
const QString kEnterTitle = QStringLiteral("Enter Passcode");
const QString kNotSaved = QStringLiteral("The passcode could not be saved. Please set it again.");

} // namespace

PasscodeLockRequest PasscodeLockRequest::creating() {
    return PasscodeLockRequest{Mode::Create, QString(), false};
}

PasscodeLockRequest PasscodeLockRequest::unlocking(QString pin, bool canCancel) {
    return PasscodeLockRequest{Mode::Unlock, std::move(pin), canCancel};
}

PasscodeLockController::PasscodeLockController(LocalAuthServices& auth, UserMessages& messages,
                                               PasscodeLockRequest request, QObject* parent)
    : QObject(parent)
    , m_auth(auth)
    , m_messages(messages)
    , m_request(std::move(request)) {
    // Creating can only end with a stored passcode.
    if (m_request.mode == PasscodeLockRequest::Mode::Create)
        m_request.canCancel = false;
}

PasscodeLockController::~PasscodeLockController() = default;

QString PasscodeLockController::title() const {
    if (m_request.mode == PasscodeLockRequest::Mode::Unlock)
        return kEnterTitle;
    return m_confirming ? kConfirmTitle : kSetTitle;
}

int PasscodeLockController::digits() const {
    // Unlocking takes as many digits as the stored passcode has; creating uses the fixed passcode
    // length.
    return m_request.mode == PasscodeLockRequest::Mode::Unlock ? static_cast<int>(m_request.pin.size())
                                                               : LocalAuthServices::kPasscodeLength;
}

void PasscodeLockController::typeDigit(int digit) {
    // Values outside 0 to 9 and digits past a full entry are dropped.
    if (isBusy() || digit < 0 || digit > 9 || entered() >= digits())
        return;
    m_entered.append(QChar(u'0' + digit));
    emit changed();
    if (entered() == digits())
        confirm();
}

void PasscodeLockController::deleteDigit() {
    if (isBusy() || m_entered.isEmpty())
        return;
    m_entered.chop(1);
    emit changed();
}

void PasscodeLockController::confirm() {
    if (isBusy() || entered() != digits())
        return;
    const QString entry = m_entered;
    // The entry is cleared before any branch, so every outcome leaves the keypad empty.
    m_entered.clear();

    if (m_request.mode == PasscodeLockRequest::Mode::Create) {
        if (!m_confirming) {
            m_firstEntry = entry;
            m_confirming = true;
            emit changed();
            return;
        }
        // On a mismatch m_firstEntry and m_confirming stay set, so only the confirmation is typed
        // again.
        if (entry != m_firstEntry) {
            refuse();
            return;
        }
        // The task runs on after confirm() returns; the busy flag holds off input until it ends.
        auto storing = store(entry);
        Q_UNUSED(storing);
        return;
    }

    if (entry == m_request.pin) {
        finish(true);
        return;
    }
    refuse();
    // m_attempt starts at 1: wrong entries one and two raise it to 2 and 3, the third resets it to
    // 1 and emits forgotten, and so again on the sixth.
    if (m_attempt < kWrongEntriesBeforeAlert) {
        ++m_attempt;
        return;
    }
    m_attempt = 1;
    emit forgotten();
}

void PasscodeLockController::cancel() {
    // Escape and the clear control only while nothing is entered, as the control is shown.
    if (isBusy() || !offersCancel())
        return;
    finish(false);
}

void PasscodeLockController::unlockByDeviceOwner() {
    if (isBusy() || !offersDeviceOwner())
        return;
    auto checking = checkDeviceOwner();
    Q_UNUSED(checking);
}

void PasscodeLockController::setBusy(bool busy) {
    m_busy = busy;
    emit changed();
}

QCoro::Task<> PasscodeLockController::store(QString pin) {
    // The controller may be deleted while the store is awaited; the pointer check then returns
    // without touching members.
    QPointer<PasscodeLockController> self(this);
    setBusy(true);
    const bool stored = co_await m_auth.storePin(std::move(pin));
    if (!self)
        co_return;
    if (stored) {
        finish(true);
        co_return;
    }
    // Not kept: leaving now would open the app without a lock, so the provider chooses again.
    m_messages.showTransient(kNotSaved);
    m_firstEntry.clear();
    m_confirming = false;
    setBusy(false);
}

QCoro::Task<> PasscodeLockController::checkDeviceOwner() {
    QPointer<PasscodeLockController> self(this);
    setBusy(true);
    const bool passed = co_await m_auth.authenticate();
    if (!self)
        co_return;
    // A failed or refused check only makes the keypad usable again; no message is shown.
    setBusy(false);
    if (passed)
        finish(true);
}

void PasscodeLockController::refuse() {
    m_entered.clear();
    emit changed();
}

void PasscodeLockController::finish(bool result) {
    // Only the first finish emits, so the result reaches the screen once.
    if (m_finished)
        return;
    m_finished = true;
    emit changed();
    emit finished(result);
}
