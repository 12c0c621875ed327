#include "Services/local_auth_services.h"

#include "Services/api_services.h"
#include "Services/hive_services.h"
#include "Services/service_registry.h"
#include "Utils/context_extension.h"
#include "Utils/logging.h"
#include "Utils/navigator.h"
#include "Views/app_lock/passcode_screen.h"

#include "device_auth/device_auth_plugin.h"
#include "plugin_registry.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

const QString kSetTitle = QStringLiteral("Set Passcode");
const QString kConfirmTitle = QStringLiteral("Confirm Passcode");
const QString kEnterTitle = QStringLiteral("Enter Passcode");
const QString kForgotText = QStringLiteral("Forgot your passcode?\n Simply sign in again to create a new one");
const QString kAuthReason = QStringLiteral("Please authenticate to log in");
const QString kNotSaved = QStringLiteral("The passcode could not be saved. Please set it again.");
const QString kFingerprintIcon = QStringLiteral(":/signin/fingerprint.svg");
const QString kLandingRoute = QStringLiteral("/landing_screen");

QCoro::Task<bool> awaitScreen(std::shared_ptr<RouteCompletion> completion) {
    const QVariant value = co_await RouteFuture(std::move(completion)).result();
    co_return value.toBool();
}

QCoro::Task<> storeAndClose(QPointer<PasscodeScreen> screen, QString pin) {
    screen->setBusy(true);
    const bool stored = co_await getIt<HiveServices>().storePin(std::move(pin));
    if (!screen)
        co_return;
    if (stored) {
        screen->dismiss(true);
        co_return;
    }
    // Not kept: leaving now would open the app without a lock, so the provider chooses again.
    ContextExtension::toSnack(screen, kNotSaved);
    screen->restart();
    screen->setBusy(false);
}

QCoro::Task<> unlockByDeviceOwner(QPointer<PasscodeScreen> screen) {
    screen->setBusy(true);
    const bool passed = co_await getIt<LocalAuthServices>().authenticate();
    if (!screen)
        co_return;
    screen->setBusy(false);
    if (passed)
        screen->dismiss(true);
}

// The session and then the passcode are gone before the landing screen opens: a quit in between
// leaves at worst a locked session, never an open one.
QCoro::Task<> logOutFromLock(QPointer<PasscodeScreen> screen, QPointer<QWidget> window) {
    if (screen)
        screen->setBusy(true);
    co_await getIt<ApiServices>().logout();
    co_await getIt<HiveServices>().deletePin();
    if (screen)
        screen->dismiss(false);
    ContextExtension::navigationPushRemoveUntil(window, kLandingRoute);
}

void showForgotAlert(QPointer<PasscodeScreen> screen) {
    if (!screen)
        return;
    QPointer<QWidget> window = screen->window();
    auto alert = std::make_shared<DialogHandle>();
    AlertPopUpOptions options;
    options.okText = QStringLiteral("Log Out");
    options.cancelText = QStringLiteral("Try Again");
    options.changePlace = true; // "Try Again" left, "Log Out" right
    *alert = ContextExtension::showAlertPopUp(
        screen, nullptr,
        [screen, window, alert] {
            alert->close();
            auto run = logOutFromLock(screen, window);
            Q_UNUSED(run);
        },
        kForgotText, options);
    // The keypad takes the keyboard back once the alert has gone.
    auto restoreFocus = alert->result().then([screen](const QVariant&) {
        if (screen)
            screen->setFocus(Qt::OtherFocusReason);
    });
    Q_UNUSED(restoreFocus);
}

} // namespace

std::optional<QString> LocalAuthServices::usablePin(const std::optional<QString>& stored) {
    if (!stored || stored->isEmpty())
        return std::nullopt;
    for (const QChar c : *stored)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return stored;
}

QCoro::Task<bool> LocalAuthServices::createLock(QWidget* context) {
    if (!context)
        co_return false;
    PasscodeScreenOptions options;
    options.mode = PasscodeScreenOptions::Mode::Create;
    options.title = kSetTitle;
    options.confirmTitle = kConfirmTitle;
    options.digits = kPasscodeLength;
    options.onConfirmed = [](PasscodeScreen* screen, const QString& pin) {
        auto store = storeAndClose(screen, pin);
        Q_UNUSED(store);
    };
    auto* screen = new PasscodeScreen(context->window(), std::move(options));
    screen->present();
    co_return co_await awaitScreen(screen->completion());
}

QCoro::Task<bool> LocalAuthServices::lockScreen(QWidget* context, QString pin, bool canCancel) {
    if (!context || !usablePin(pin))
        co_return false;
    PasscodeScreenOptions options;
    options.mode = PasscodeScreenOptions::Mode::Verify;
    options.title = kEnterTitle;
    options.correctString = pin;
    options.digits = static_cast<int>(pin.size());
    options.canCancel = canCancel;
    options.customButtonIcon = QIcon(kFingerprintIcon);
    options.customButtonToolTip = QStringLiteral("Unlock as the device owner");
    options.onCustomButton = [](PasscodeScreen* screen) {
        auto check = unlockByDeviceOwner(screen);
        Q_UNUSED(check);
    };
    options.maxRetries = kWrongEntriesBeforeAlert;
    options.onMaxRetries = [](PasscodeScreen* screen) { showForgotAlert(screen); };
    options.onUnlocked = [](PasscodeScreen* screen) { screen->dismiss(true); };
    options.onCancelled = [](PasscodeScreen* screen) { screen->dismiss(false); };
    auto* screen = new PasscodeScreen(context->window(), std::move(options));
    screen->present();
    co_return co_await awaitScreen(screen->completion());
}

QCoro::Task<bool> LocalAuthServices::authenticate() {
    DeviceAuthPlugin* owner = pluginRegistry().get<DeviceAuthPlugin>();
    if (!owner) {
        toLog(QStringLiteral("no device-owner check on this platform"), QStringLiteral("authenticate"));
        co_return false;
    }
    const DeviceAuthResult result = co_await owner->authenticate(kAuthReason);
    switch (result) {
    case DeviceAuthResult::Authenticated:
        co_return true;
    case DeviceAuthResult::Refused:
        co_return false;
    case DeviceAuthResult::NotAvailable:
        toLog(QStringLiteral("the device-owner check is not available"), QStringLiteral("authenticate"));
        co_return false;
    }
    co_return false;
}
