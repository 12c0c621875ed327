#include "settings_fixture.h"

#include "run_task.h"
#include "stand_in_signin_actions.h"
#include "stand_in_ticket_actions.h"
#include "store_memory_secure_store.h"

#include "Bloc/theme/details_bloc.h"
#include "Bloc/theme/theme_bloc.h"
#include "Services/api_services.h"
#include "Services/file_picker_services.h"
#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/navigator.h"
#include "Views/settings/setting_screen.h"
#include "routes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <algorithm>

namespace test_support {

namespace {

// Only "/settings_screen" goes through the real route table; any other name, such as "/home",
// yields an empty QWidget named "page:/home" with the default transition, so a test can tell where
// navigation went from the object name alone.
PageRoute testRoute(const RouteSettings& settings) {
    if (settings.name == QLatin1String("/settings_screen"))
        return AppRoutes::generateRoute(settings);
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("page:") + settings.name);
    return {std::move(page), RouteTransition::Default};
}

} // namespace

SettingsFixture::SettingsFixture()
    : m_shown(std::make_unique<ShownMessages>()) {
    installSigninServicesActions(server());
    installSettingsActions(server());
    m_protocol.setToken(QString(signin_sample::kToken));
    getIt<LocalDatas>().isInternetOn = true;
    // The store folder lies under the protocol root; mkpath creates missing parents and does
    // nothing when the folder already exists.
    const QString store = m_protocol.root() + QStringLiteral("/store");
    QDir().mkpath(store);
    // registerOpenHiveServices answers null when the boxes fail to open, and the test run stops
    // here rather than letting later steps read a store that is not there.
    if (!registerOpenHiveServices(store))
        qFatal("the local store did not open");
    // ThemeBloc is given the negation of the stored theme value, so it must be registered after
    // the store above has opened.
    serviceRegistry().registerSingleton(
        std::make_unique<ThemeBloc>(!getIt<HiveServices>().getTheme(), ThemeBloc::hiveStore()));
    serviceRegistry().registerSingleton(std::make_unique<DetailsBloc>());
    serviceRegistry().registerSingleton(std::make_unique<FilePickerServices>(&picker));

    m_stack = new QStackedWidget(&m_protocol.window());
    m_stack->setObjectName(QStringLiteral("testPageStack"));
    m_stack->resize(m_protocol.window().size());
    m_navigator = new Navigator(m_stack, &testRoute);
    // Gives the stack a first page, the empty "page:/home", below any page a test pushes later.
    m_navigator->pushNamed(QStringLiteral("/home"));
    // Only loader requests are kept, as handles for loaderOpen; any other dialog kind is neither
    // recorded nor answered.
    ContextExtension::setDialogDoubleForTests([this](const DialogRequest& request) {
        if (request.kind == DialogRequest::Kind::Loader)
            m_loaders.append(request.handle);
    });
    m_protocol.window().show();
}

// The dialog double captures this, so it is cleared first; the navigator is deleted before the
// stack it was given.
SettingsFixture::~SettingsFixture() {
    ContextExtension::setDialogDoubleForTests({});
    delete m_navigator;
    delete m_stack;
}

QWidget* SettingsFixture::currentPage() const {
    return m_navigator->currentPage();
}

void SettingsFixture::loadProfile() {
    if (!runTask(getIt<ApiServices>().getBasicInfo()) || !getIt<LocalDatas>().userInfo)
        qFatal("the profile did not load");
}

// The pushed page is sized to the stack, so its layout matches the window's size.
QWidget* SettingsFixture::openSettings() {
    m_navigator->pushNamed(QStringLiteral("/settings_screen"));
    QWidget* page = currentPage();
    page->resize(m_stack->size());
    return page;
}

// Answers null when the current page is not a SettingScreen. When no tab has the label, the
// selection stays and the view of the tab already selected is returned; when several tabs share
// it, the last one wins.
QWidget* SettingsFixture::openTab(const QString& label) {
    auto* screen = qobject_cast<SettingScreen*>(currentPage());
    if (!screen)
        return nullptr;
    QTabBar* tabs = screen->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == label)
            tabs->setCurrentIndex(i);
    return screen->currentView();
}

// Only labels visible relative to the current page count, in findChildren order, so labels on
// hidden tabs are left out.
QStringList SettingsFixture::texts(const QString& objectName) const {
    QStringList result;
    for (QLabel* label : currentPage()->findChildren<QLabel*>(objectName))
        if (label->isVisibleTo(currentPage()))
            result.append(label->text());
    return result;
}

// Order: snack labels drawn on screen, then the services' refusals, then their transient messages.
QStringList SettingsFixture::snacks() const {
    const RecordingUserMessages& reported = m_protocol.messages();
    return m_shown->snacks + reported.refusals + reported.transients;
}

QStringList SettingsFixture::banners() const {
    return m_shown->banners + m_protocol.messages().banners;
}

// True while any recorded loader handle is still open; with no loaders recorded it is false.
bool SettingsFixture::loaderOpen() const {
    return std::any_of(m_loaders.begin(), m_loaders.end(), [](const DialogHandle& loader) { return loader.isOpen(); });
}

// WriteOnly truncates an existing file of that name; a failed open or write stops the run.
QString SettingsFixture::writePicture(const QString& fileName) const {
    const QString path = m_protocol.temporaryFolder() + QLatin1Char('/') + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(StandInTickets::samplePicture()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace test_support
