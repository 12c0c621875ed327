#include "Views/app_lock/app_lock.h"

#include "Bloc/app_lock/passcode_lock_controller.h"
#include "Services/local_auth_services.h"
#include "Utils/app_bar/account_actions.h"
#include "Utils/confirm.h"
#include "Utils/navigator.h"
#include "Views/app_lock/passcode_screen.h"

#include <QPointer>

#include <memory>

namespace {

const QString kForgotText = QStringLiteral("Forgot your passcode?\n Simply sign in again to create a new one");

QCoro::Task<bool> awaitScreen(std::shared_ptr<RouteCompletion> completion) {
    const QVariant value = co_await RouteFuture(std::move(completion)).result();
    co_return value.toBool();
}

// "Log Out" ends the session as the account menu does, recordings waiting for upload included, and the
// forgotten passcode goes with it; the lock then answers false. Kept, the lock waits for digits again.
QCoro::Task<> offerToSignInAgain(QPointer<PasscodeScreen> screen) {
    ConfirmRequest question;
    question.title = kForgotText;
    question.okText = QStringLiteral("Log Out");
    question.cancelText = QStringLiteral("Try Again");
    question.changePlace = true; // "Try Again" left, "Log Out" right
    const bool logOut = co_await confirm(screen, std::move(question));
    if (!screen)
        co_return;
    if (logOut) {
        screen->controller()->setBusy(true);
        const bool ended = co_await AccountActions::logOut(screen, AccountActions::Passcode::Forget);
        if (!screen)
            co_return;
        if (ended) {
            screen->dismiss(false);
            co_return;
        }
        screen->controller()->setBusy(false);
    }
    // The keypad takes the keyboard back once the questions have gone.
    screen->setFocus(Qt::OtherFocusReason);
}

} // namespace

QCoro::Task<bool> AppLock::createLock(QWidget* context) {
    if (!context)
        co_return false;
    auto* screen = new PasscodeScreen(context->window(), PasscodeLockRequest::creating());
    screen->present();
    co_return co_await awaitScreen(screen->completion());
}

QCoro::Task<bool> AppLock::lockScreen(QWidget* context, QString pin, bool canCancel) {
    if (!context || !LocalAuthServices::usablePin(pin))
        co_return false;
    auto* screen = new PasscodeScreen(context->window(), PasscodeLockRequest::unlocking(std::move(pin), canCancel));
    QPointer<PasscodeScreen> guard(screen);
    QObject::connect(screen->controller(), &PasscodeLockController::forgotten, screen, [guard] {
        auto offer = offerToSignInAgain(guard);
        Q_UNUSED(offer);
    });
    screen->present();
    co_return co_await awaitScreen(screen->completion());
}
