/*
 * Carries out the app bar's passcode change and logout as coroutines. Each holds the calling
 * screen only through a QPointer and checks it after every await. changePasscode reads the stored
 * pin, has the lock screen confirm it, then opens passcode creation. logOut confirms and removes
 * waiting uploads, ends the server session, optionally deletes the pin, then navigates to the
 * landing screen.
 */
#include "Utils/app_bar/account_actions.h"

#include "Services/api_services.h"
#include "Services/hive_services.h"
#include "Services/local_auth_services.h"
#include "Services/service_registry.h"
#include "Utils/confirm.h"
#include "Utils/context_extension.h"
#include "Utils/navigator.h"
#include "Views/app_lock/app_lock.h"

#include <QPointer>
#include <QWidget>

QCoro::Task<> AccountActions::changePasscode(QWidget* context) {
    QPointer<QWidget> screen(context);
    // A null context ends the coroutine at once.
    if (!screen)
        co_return;
    const std::optional<QString> pin = LocalAuthServices::usablePin(getIt<HiveServices>().getPin());
    // Without a usable stored pin there is nothing to change.
    if (!pin)
        co_return;
    const bool unlocked = co_await AppLock::lockScreen(screen, *pin, true);
    // The screen may have closed or been hidden while the lock screen waited. The new passcode is
    // asked for only over a visible screen.
    if (!unlocked || !screen || !screen->isVisible())
        co_return;
    co_await AppLock::createLock(screen);
}

QString AccountActions::discardQuestion(int count) {
    // For example, 1 gives the singular sentence and 3 gives "3 recordings are…"; 0 also takes the
    // plural form.
    return count == 1 ? QStringLiteral("1 recording is waiting for upload and will be discarded if you log out. "
                                       "Log out anyway?")
                      : QStringLiteral("%1 recordings are waiting for upload and will be discarded if you log "
                                       "out. Log out anyway?")
                            .arg(count);
}

QCoro::Task<bool> AccountActions::logOut(QWidget* context, Passcode passcode) {
    QPointer<QWidget> screen(context);
    const QList<UploadAudioModel> waiting = getIt<HiveServices>().pendingUploads().getPendingUploadAudios();
    if (!waiting.isEmpty()) {
        ConfirmRequest question;
        question.title = discardQuestion(static_cast<int>(waiting.size()));
        question.okText = QStringLiteral("Logout");
        question.cancelText = QStringLiteral("Cancel");
        // A cancelled question returns false and leaves the queue and the session as they were.
        if (!co_await confirm(screen, std::move(question)))
            co_return false;
        // Before the session ends, while the queue still names them: the entries leave the queue and the
        // recordings made here are deleted with them.
        co_await getIt<HiveServices>().pendingUploads().removePendingUploadAudios(waiting);
    }
    co_await getIt<ApiServices>().logout();
    // Only once the session is gone: a quit in between leaves at worst a locked session, never an open one.
    if (passcode == Passcode::Forget)
        co_await getIt<LocalAuthServices>().deletePin();
    // Navigates from the screen if it still exists, otherwise through the root navigator if there
    // is one. Both paths remove every other route.
    if (screen)
        ContextExtension::navigationPushRemoveUntil(screen, QStringLiteral("/landing_screen"));
    else if (Navigator* navigator = Navigator::root())
        navigator->pushNamedAndRemoveUntil(QStringLiteral("/landing_screen"), Navigator::removeAll());
    co_return true;
}
