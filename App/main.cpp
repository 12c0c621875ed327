/*
 * Starts the application inside a host-provided view. appMain sets the locale and UI error
 * handler, prepares the window, creates the documents folder, loads extra CAs, runs the bindings
 * and initialises audio, in that order. Only then does it place the MyApp root, whose navigator
 * pushes the initial route. A failed step sets a shared flag, so the pending show is skipped, and
 * failStartup logs, hides the window, shows an error and exits with code 1.
 */
#include "main.h"

#include "Services/bindings.h"
#include "Services/build_config.h"
#include "Services/crash_log.h"
#include "Services/low_latency_audio_engine.h"
#include "Services/service_registry.h"
#include "Services/store_home.h"
#include "Services/tls_trust.h"
#include "Utils/navigator.h"
#include "Utils/overlay_user_messages.h"
#include "Utils/screen_units.h"
#include "Utils/theme_follower.h"
#include "routes.h"

#include "plugin_registry.h"
#include "standard_folders/standard_folders_plugin.h"
#include "window_manager/window_manager_plugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Serves both as the size the window is readied at and as its minimum size.
const QSize kWindowSize{1366, 768};

// The flag is shared because this runs from a callback that can fire after appMain has returned. A
// start-up failure reported earlier keeps the window hidden.
QCoro::Task<> showAndFocus(WindowManagerPlugin* windowManager, std::shared_ptr<bool> failed) {
    if (*failed)
        co_return;
    co_await windowManager->show();
    co_await windowManager->focus();
}

// Start-up ends visibly: an entry in the crash log, a message, then a non-zero exit.
void failStartup(QWidget* applicationView, const QString& message) {
    CrashLog::append(QStringLiteral("Start-up failed: ") + message);
    if (applicationView)
        applicationView->window()->hide();
    // open() rather than exec(), so the caller goes on to return false. The box deletes itself on
    // close, and closing it in any way ends the event loop with exit code 1.
    auto* box = new QMessageBox(QMessageBox::Critical, QString::fromLatin1(MyApp::kTitle), message, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("startupErrorDialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, qApp, [] { QCoreApplication::exit(1); });
    box->open();
}

} // namespace

// The navigator builds each page through AppRoutes::generateRoute and shows it in the stack.
MyApp::MyApp(QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedWidget(this))
    , m_navigator(new Navigator(m_stack, &AppRoutes::generateRoute, this)) {
    setObjectName(QStringLiteral("MyApp"));
    m_stack->setObjectName(QStringLiteral("routeStack"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    new ThemeFollower(window(), this);
    // The initial route is pushed last, once the stack is in the layout.
    m_navigator->pushNamed(QString::fromLatin1(kInitialRoute));
}

MyApp::~MyApp() = default;

QCoro::Task<bool> appMain(QWidget* applicationView) {
    // Guards against the view being destroyed while the coroutine is suspended at one of its
    // awaits.
    QPointer<QWidget> view(applicationView);
    // Every date and number text is en-US, whatever the machine is set to.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    CrashLog::installUiErrorHandler();

    WindowManagerPlugin& windowManager = plugin<WindowManagerPlugin>();
    co_await windowManager.ensureInitialized();
    // Not awaited: the rest of start-up runs while the window gets ready.
    auto failed = std::make_shared<bool>(false);
    // The returned task is dropped on purpose; showAndFocus runs on its own and reads the shared
    // flag.
    windowManager.waitUntilReadyToShow(kWindowSize, [wm = &windowManager, failed] {
        auto task = showAndFocus(wm, failed);
        Q_UNUSED(task);
    });
    co_await windowManager.setMinimumSize(kWindowSize);
    co_await windowManager.setResizable(true);

    const QString documents = plugin<StandardFoldersPlugin>().documents();
    // Fails when the plugin gives no folder or the folder cannot be created. mkpath also succeeds
    // when the folder already exists.
    if (documents.isEmpty() || !QDir().mkpath(documents)) {
        *failed = true;
        failStartup(view, QStringLiteral("Notewise cannot open its documents folder."));
        co_return false;
    }
    StoreHome::set(documents);
    // Read once: a CA file changed while the app runs is taken at the next start.
    TlsTrust::load(BuildConfig::current().extraCaFile);

    // The bindings step reports a failure as an optional error; no value means success.
    if (const std::optional<StartupError> error = co_await bindings()) {
        *failed = true;
        failStartup(view, error->message);
        co_return false;
    }

    LowLatencyAudioEngine& engine = LowLatencyAudioEngine::instance();
    // Initialises the audio engine only when that has not been done already.
    if (!engine.isInitialized())
        co_await engine.initialize();

    // If the view disappeared during start-up, the function ends with false and shows no message.
    if (!view)
        co_return false;
    view->window()->setWindowTitle(QString::fromLatin1(MyApp::kTitle));
    ScreenUnits::instance().track(view->window());
    // After the bindings, with the application view: nothing is drawn before there is a view to draw on.
    serviceRegistry().registerSingleton<UserMessages>(std::make_unique<OverlayUserMessages>());
    auto* root = new MyApp(view);
    // Gives the host view a zero-margin layout only when it has none, so the root fills it.
    if (!view->layout()) {
        auto* layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    view->layout()->addWidget(root);
    co_return true;
}
