/*
 * Adds the sign-in screens' needs on top of a SigninFixture: the app lock service, a fake
 * device-owner check, a connectivity checker, the details and chat services, and a dialog double.
 * Construction registers services, and start() builds the application view afterwards. Alerts are
 * recorded and answered first from the queue set by answerAlertsInTurn, then with the single
 * answer from answerAlerts, which is Cancel until changed. A snack recorder on the application
 * catches each snack label as it is shown, and snacks() joins its texts with the refusals and
 * transient messages the services reported.
 */
#include "signin_screens_fixture.h"

#include "run_task.h"

#include "Bloc/theme/details_bloc.h"
#include "Services/hive_services.h"
#include "Services/local_auth_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Services/store_retrive_keys.h"
#include "Utils/chat_listener.h"
#include "Utils/delays.h"
#include "Utils/navigator.h"
#include "Utils/network_connection_checker.h"
#include "Views/app_lock/passcode_screen.h"
#include "main.h"
#include "plugin_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace test_support {

// Snack bars leave after a few (scaled) milliseconds; their texts are kept as each one appears.
class SigninScreensFixture::SnackRecorder : public QObject {
public:
    // Texts in the order their labels were shown.
    QStringList texts;

protected:
    // Reacts only to Show events of QLabels named "snackBarLabel", and always passes the event on,
    // so the label still shows.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("snackBarLabel"))
            if (auto* label = qobject_cast<QLabel*>(watched))
                texts << label->text();
        return QObject::eventFilter(watched, event);
    }
};

SigninScreensFixture::SigninScreensFixture()
    : m_signin(std::make_unique<SigninFixture>())
    , m_snacks(std::make_unique<SnackRecorder>()) {
    // Installed on the application object, so it sees Show events of every widget in every window.
    QCoreApplication::instance()->installEventFilter(m_snacks.get());
    serviceRegistry().registerSingleton(std::make_unique<LocalAuthServices>());
    auto deviceAuth = std::make_unique<FakeDeviceAuth>();
    // A raw pointer is kept before ownership moves to the plugin registry, so tests can set the
    // answer and read the reasons later.
    m_deviceAuth = deviceAuth.get();
    pluginRegistry().registerPlugin<DeviceAuthPlugin>(QStringLiteral("FakeDeviceAuth"), std::move(deviceAuth));
    // Online, as the connectivity checker would have found.
    getIt<LocalDatas>().isInternetOn = true;
    // The home screen's app bar follows these; the checker probes the stand-in at its real pace.
    const double scale = Delays::scale();
    // The scale is 1.0 only while the checker is built and started; the earlier scale is put back
    // for everything after.
    Delays::setScale(1.0);
    serviceRegistry().registerSingleton(std::make_unique<NetworkConnectionChecker>());
    getIt<NetworkConnectionChecker>().start();
    Delays::setScale(scale);
    serviceRegistry().registerSingleton(std::make_unique<DetailsBloc>());
    // The home screen's chat marker; its checks are left to the tests that need them.
    serviceRegistry().registerSingleton(std::make_unique<ChatListener>(std::chrono::milliseconds(0)));
    ContextExtension::setDialogDoubleForTests([this](const DialogRequest& request) {
        if (request.kind == DialogRequest::Kind::Loader) {
            m_loaders << request.handle;
            return;
        }
        m_alerts << request;
        // Example: with answersInTurn {Ok, LeaveOpen} and the default Cancel, the first alert is
        // pressed OK, the second left open, and the third and later ones cancelled. When the
        // chosen button has no callback, nothing is pressed.
        const AlertAnswer answer = m_answersInTurn.isEmpty() ? m_answer : m_answersInTurn.takeFirst();
        if (answer == AlertAnswer::Ok && request.pressOk)
            request.pressOk();
        else if (answer == AlertAnswer::Cancel && request.pressCancel)
            request.pressCancel();
    });
}

// The dialog double captures this, so it goes first; the application view is deleted before the
// sign-in fixture and its window are released.
SigninScreensFixture::~SigninScreensFixture() {
    ContextExtension::setDialogDoubleForTests({});
    delete m_app;
    m_signin.reset();
}

// Both an empty task result and a false one count as failure and stop the run.
void SigninScreensFixture::storeToken(const QString& token) {
    const std::optional<bool> stored = runTask(getIt<HiveServices>().storeJwtToken(token));
    if (!stored || !*stored)
        qFatal("the token was not stored");
}

void SigninScreensFixture::storePin(const QString& pin) {
    const std::optional<bool> stored = runTask(getIt<HiveServices>().storePin(pin));
    if (!stored || !*stored)
        qFatal("the passcode was not stored");
}

std::optional<QString> SigninScreensFixture::storedPin() const {
    return getIt<HiveServices>().getPin();
}

std::optional<QString> SigninScreensFixture::storedToken() const {
    return getIt<HiveServices>().getJwtToken();
}

// Reads the shared keychain state directly, with no event-loop turn in between.
bool SigninScreensFixture::keychainHolds(const QString& key) const {
    return m_signin->keychain()->secrets.contains(key);
}

// The view is parented to the window and sized to it; the window is shown and activated so typed
// keys reach the screens.
void SigninScreensFixture::start() {
    m_app = new MyApp(&window());
    m_app->resize(window().size());
    window().show();
    window().activateWindow();
}

// Empty before start(), or whenever no root navigator exists.
QString SigninScreensFixture::route() const {
    return Navigator::root() ? Navigator::root()->currentRouteName() : QString();
}

QWidget* SigninScreensFixture::page() const {
    return Navigator::root() ? Navigator::root()->currentPage() : nullptr;
}

// The first visible one in findChildren order across the whole window, not only on the current
// page.
PasscodeScreen* SigninScreensFixture::passcodeScreen() const {
    for (PasscodeScreen* screen : window().findChildren<PasscodeScreen*>())
        if (screen->isVisible())
            return screen;
    return nullptr;
}

// Each character goes to the screen as a separate key click; with no passcode screen shown, the
// run stops.
void SigninScreensFixture::typePasscode(const QString& digits) const {
    PasscodeScreen* screen = passcodeScreen();
    if (!screen)
        qFatal("no passcode screen is shown");
    QTest::keyClicks(screen, digits);
}

QStringList SigninScreensFixture::snacks() const {
    return m_snacks->texts + m_signin->snacks();
}

bool SigninScreensFixture::loaderShown() const {
    return std::any_of(m_loaders.begin(), m_loaders.end(), [](const DialogHandle& loader) { return loader.isOpen(); });
}

QLineEdit* SigninScreensFixture::lineEdit(const QString& name) const {
    return find<QLineEdit>(name);
}

// Unlike find(), looks over the whole window and uses plain isVisible, so widgets outside the
// current page count too.
bool SigninScreensFixture::shown(const QString& name) const {
    for (QWidget* widget : window().findChildren<QWidget*>(name))
        if (widget->isVisible())
            return true;
    return false;
}

} // namespace test_support
