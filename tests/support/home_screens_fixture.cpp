/*
 * Builds a home-screen test harness on top of HomeServicesFixture: it registers the connection
 * checker, the details bloc and the chat listener, puts a QStackedWidget driven by a Navigator
 * into the fixture's window, and sends dialog requests to recording lists instead of the screen.
 * openHome pushes "/home" and waits for cards, after which the query helpers read visible widgets
 * out of the window by object name. The destructor clears the dialog double first, then deletes
 * the navigator and only then the stack it was given.
 */
#include "home_screens_fixture.h"

#include "Bloc/theme/details_bloc.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/chat_listener.h"
#include "Utils/delays.h"
#include "Utils/navigator.h"
#include "Utils/network_connection_checker.h"
#include "Views/home/appointment_card.h"
#include "Views/home/home_screen_pc.h"
#include "recording_user_messages.h"
#include "routes.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>

namespace test_support {

namespace {

// Only "/home" builds the application's real page; any other name gives an empty widget named
// after the route, e.g. "/settings" gives "page:/settings", so a test can tell where navigation
// went by object name alone.
PageRoute testRoute(const RouteSettings& settings) {
    if (settings.name == QLatin1String("/home"))
        return AppRoutes::generateRoute(settings);
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("page:") + settings.name);
    return {std::move(page), RouteTransition::Default};
}

} // namespace

HomeScreensFixture::HomeScreensFixture()
    : HomeScreensFixture(ProtocolFixture::Options{}) {}

HomeScreensFixture::HomeScreensFixture(ProtocolFixture::Options options)
    : m_services(options)
    , m_shown(std::make_unique<ShownMessages>()) {
    // What the home screen takes from the registry besides the session and the server client. The
    // checker probes the stand-in at its real 2 s pace; goOffline() makes the probes fail too.
    Delays::setScale(1.0);
    serviceRegistry().registerSingleton(std::make_unique<NetworkConnectionChecker>());
    // Registered and started while the scale is still 1.0, before the setScale(0.01) further down.
    getIt<NetworkConnectionChecker>().start();
    serviceRegistry().registerSingleton(std::make_unique<DetailsBloc>());
    // The chat button's marker; tests run its checks themselves.
    serviceRegistry().registerSingleton(std::make_unique<ChatListener>(std::chrono::milliseconds(0)));
    // The list re-check and the bell poll tick every 50 ms instead of 5 s.
    Delays::setScale(0.01);
    // A child of the fixture's window and sized to it, so pushed pages are drawn on the window
    // that the query helpers search.
    m_stack = new QStackedWidget(&window());
    m_stack->setObjectName(QStringLiteral("testPageStack"));
    m_stack->resize(window().size());
    m_navigator = new Navigator(m_stack, &testRoute);
    // A root page ("page:/") goes first, so "/home" is pushed on top of it rather than onto an
    // empty stack.
    m_navigator->pushNamed(QStringLiteral("/"));
    // Loaders are kept in `loaders` only and never reach answerDialog; any other request is
    // appended to `dialogs` before answerDialog runs, so a handler already finds it there.
    ContextExtension::setDialogDoubleForTests([this](const DialogRequest& request) {
        if (request.kind == DialogRequest::Kind::Loader) {
            loaders.append(request.handle);
            return;
        }
        dialogs.append(request);
        if (answerDialog)
            answerDialog(request);
    });
    // Shown last; a widget whose window is hidden reports isVisible() false, so visible() and
    // cardNames() would find nothing before this.
    window().show();
}

HomeScreensFixture::~HomeScreensFixture() {
    // Cleared first, so dialogs raised while pages are being deleted no longer reach this
    // fixture's lists.
    ContextExtension::setDialogDoubleForTests({});
    delete m_navigator;
    delete m_stack;
}

// Returns null, with a warning naming the page class or "nothing", when "/home" did not give a
// HomeScreenPc. Otherwise the screen is sized to the stack and given up to 5000 ms to show a
// visible card; on a time-out it only warns and still returns the screen.
HomeScreenPc* HomeScreensFixture::openHome() {
    m_navigator->pushNamed(QStringLiteral("/home"));
    HomeScreenPc* screen = homeScreen();
    if (!screen) {
        qWarning("\"/home\" opened %s",
                 m_navigator->currentPage() ? m_navigator->currentPage()->metaObject()->className() : "nothing");
        return nullptr;
    }
    screen->resize(m_stack->size());
    if (!QTest::qWaitFor([this] { return !cardNames().isEmpty(); }, 5000))
        qWarning("the home screen showed no cards");
    return screen;
}

// Messages drawn on the window, then those the screens' controllers reported.
QStringList HomeScreensFixture::bannerTexts() const {
    // When the registered UserMessages is not a RecordingUserMessages, only the texts collected
    // from the window are returned.
    const auto* reported = dynamic_cast<const RecordingUserMessages*>(&getIt<UserMessages>());
    return m_shown->banners + (reported ? reported->banners : QStringList());
}

QStringList HomeScreensFixture::snackTexts() const {
    const auto* reported = dynamic_cast<const RecordingUserMessages*>(&getIt<UserMessages>());
    // Reported refusals come before reported transients, and both follow the snacks drawn on the
    // window.
    return m_shown->snacks + (reported ? reported->refusals + reported->transients : QStringList());
}

bool HomeScreensFixture::loaderShown() const {
    // Closed loaders stay in the list, so this tests whether any of them is still open, not
    // whether any was recorded.
    return std::any_of(loaders.begin(), loaders.end(), [](const DialogHandle& loader) { return loader.isOpen(); });
}

void HomeScreensFixture::goOffline() {
    server().setFault(QStringLiteral("/"), StandInFault::withStatus(503));
    getIt<LocalDatas>().isInternetOn = false;
}

HomeScreenPc* HomeScreensFixture::homeScreen() const {
    return qobject_cast<HomeScreenPc*>(m_navigator->currentPage());
}

HomeScreenScope HomeScreensFixture::scope() const {
    HomeScreenPc* screen = homeScreen();
    // With no home screen on top, a default-constructed scope is returned.
    return screen ? screen->scope() : HomeScreenScope{};
}

QList<QWidget*> HomeScreensFixture::visible(const QString& objectName) const {
    QList<QWidget*> shown;
    // Searches the whole fixture window, not only the page stack.
    for (QWidget* widget : m_services.protocol().window().findChildren<QWidget*>(objectName))
        if (widget->isVisible())
            shown.append(widget);
    return shown;
}

QStringList HomeScreensFixture::cardNames() const {
    QStringList names;
    QList<QWidget*> cards = visible(QStringLiteral("appointmentCard"));
    // Sorted by the y position in window coordinates, so cards under different parents still come
    // out top to bottom; std::sort is not stable, so cards at the same height come in no set
    // order.
    std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    for (QWidget* card : cards)
        names.append(card->findChild<QLabel*>(QStringLiteral("cardNameLabel"))->text());
    return names;
}

// The first visible card whose name label matches exactly, in findChildren order; nullptr when
// none matches.
QWidget* HomeScreensFixture::cardOf(const QString& patientName) const {
    for (QWidget* card : visible(QStringLiteral("appointmentCard")))
        if (card->findChild<QLabel*>(QStringLiteral("cardNameLabel"))->text() == patientName)
            return card;
    return nullptr;
}

} // namespace test_support
