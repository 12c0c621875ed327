/*
 * Checks AppRoutes. generateRoute turns a route name and its argument into a page whose object
 * name names the screen, and falls back to NotFoundPage for an unknown name or an argument of the
 * wrong kind. Pages pull services from the registry while they are built, so each case first
 * creates an AppFixture and then registers what that page takes, using the helpers below. A
 * table-driven test pins the known names, and a second test walks every name from routeNames().
 * Two more tests check the error page and the home route.
 */
#include "app_fixture.h"
#include "recording_user_messages.h"
#include "store_memory_secure_store.h"

#include "Bloc/theme/details_bloc.h"
#include "Bloc/theme/theme_bloc.h"
#include "Models/soap.h"
#include "Models/ticket.h"
#include "Services/api_services.h"
#include "Services/dio_services.h"
#include "Services/file_picker_services.h"
#include "Services/hive_services.h"
#include "Services/local_auth_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/chat_listener.h"
#include "Utils/network_connection_checker.h"
#include "Views/placeholder_page.h"
#include "routes.h"

#include <QLabel>
#include <QSet>
#include <QTest>

namespace {

// What the home screen takes from the registry; nothing is sent before the test ends.
void registerHomeServices() {
    ServiceRegistry& registry = serviceRegistry();
    registry.registerSingleton(std::make_unique<DioServices>());
    registry.registerSingleton(std::make_unique<LocalDatas>());
    registry.registerSingleton(std::make_unique<ApiServices>());
    // The explicit type argument registers the recording object as UserMessages, so lookups of
    // that type get it.
    registry.registerSingleton<UserMessages>(std::make_unique<test_support::RecordingUserMessages>());
    registry.registerSingleton(std::make_unique<DetailsBloc>());
    // Registered but never started: the page subscribes to it, no probe goes out.
    registry.registerSingleton(std::make_unique<NetworkConnectionChecker>());
    // Its checks would go out; the period zero keeps them off.
    registry.registerSingleton(std::make_unique<ChatListener>(std::chrono::milliseconds(0)));
}

// What the sign-in page and the other pages without home's services take when they are built.
void registerPageServices() {
    serviceRegistry().registerSingleton(std::make_unique<LocalDatas>());
    serviceRegistry().registerSingleton(std::make_unique<DioServices>());
    serviceRegistry().registerSingleton(std::make_unique<ApiServices>());
    // The new-ticket page's controller says what became of a ticket.
    serviceRegistry().registerSingleton<UserMessages>(std::make_unique<test_support::RecordingUserMessages>());
}

// The settings page reads the local store and the theme when it opens.
void registerSettingsServices(const QString& storeFolder) {
    // Builds on the common page services, then opens the local store in the fixture's folder and
    // aborts the run if that fails.
    registerPageServices();
    if (!test_support::registerOpenHiveServices(storeFolder))
        qFatal("the local store did not open");
    // The theme bloc reads the store through getIt on this line, so HiveServices must already be
    // registered by this point.
    serviceRegistry().registerSingleton(
        std::make_unique<ThemeBloc>(!getIt<HiveServices>().getTheme(), ThemeBloc::hiveStore()));
    serviceRegistry().registerSingleton(std::make_unique<DetailsBloc>());
    serviceRegistry().registerSingleton(std::make_unique<FilePickerServices>());
}

// Registers what the page of `name` takes from the registry.
void registerServicesFor(const QString& name, const test_support::AppFixture& fixture) {
    // Home and add-patient share the home services, and settings gets its own set with the store.
    // Every other name, unknown ones included, gets the common page services.
    if (name == QLatin1String("/home") || name == QLatin1String("/add_patient"))
        registerHomeServices();
    else if (name == QLatin1String("/settings_screen"))
        registerSettingsServices(fixture.root());
    else
        registerPageServices();
    // Every name also gets a LocalAuthServices, whichever branch ran above.
    serviceRegistry().registerSingleton(std::make_unique<LocalAuthServices>());
}

// An argument of the kind a route takes; routes without one get none.
QVariant argumentFor(const QString& name) {
    // Each value is of the kind that generateRoute_data pairs with that name, so the walk over all
    // routes does not fall to NotFoundPage for a missing or mistyped argument.
    if (name == QLatin1String("/web_view"))
        return true;
    if (name == QLatin1String("/sample_Web"))
        return QStringLiteral("https://a.b");
    if (name == QLatin1String("/about_screent"))
        return QStringLiteral("Upload");
    if (name == QLatin1String("/ticket_chat_screen"))
        return QVariant::fromValue(Ticket{});
    if (name == QLatin1String("/full_screen"))
        return QVariant::fromValue(Soap{});
    if (name == QLatin1String("/add_patient"))
        return QVariant::fromValue(AddPatientRouteArgs{});
    // This name has no leading slash, matching the route table; the table expects "/print_screen"
    // to be not found.
    if (name == QLatin1String("print_screen"))
        return QVariant::fromValue(PrintScreenRouteArgs{});
    // Every other name gets an empty QVariant.
    return {};
}

// Routes whose screens are still being built: the full-screen note and printing pages.
const QSet<QString> kScreensNotBuiltYet{QStringLiteral("/full_screen"), QStringLiteral("print_screen")};

QString pageKind(const RouteSettings& settings) {
    // The object name is read while route still holds the page.
    const PageRoute route = AppRoutes::generateRoute(settings);
    return route.page->objectName();
}

} // namespace

class TestRoutes : public QObject {
    Q_OBJECT

private slots:
    void generateRoute_data() {
        // The columns hold the route name, the argument passed with it, and the object name the
        // built page must have.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("page");

        const QVariant none;
        const QVariant text = QStringLiteral("Capture Conversation");
        QTest::newRow("initial route") << "/" << none << "SplashScreen";
        QTest::newRow("home") << "/home" << none << "HomeScreenPc";
        QTest::newRow("sign-up") << "/sign_up_screen_new" << none << "SignUpScreenNew";
        QTest::newRow("forgot password") << "/forgot_password_screen" << none << "ForgotPasswordScreen";
        QTest::newRow("landing") << "/landing_screen" << none << "LandingScreen";
        QTest::newRow("web view with its flag") << "/web_view" << QVariant(true) << "CustomWebView";
        QTest::newRow("sample web with an address")
            << "/sample_Web" << QVariant(QStringLiteral("https://a.b")) << "CustomSampleWebView";
        QTest::newRow("settings") << "/settings_screen" << none << "SettingScreen";
        QTest::newRow("add patient") << "/add_patient" << QVariant::fromValue(AddPatientRouteArgs{})
                                     << "AddPatientForm";
        QTest::newRow("create appointment") << "/create_appointment" << none << "AppointmentCreationScreen";
        QTest::newRow("feedback") << "/feedback_screen" << none << "FeedbackScreen";
        QTest::newRow("tickets") << "/tickets_screen" << none << "TicketsScreen";
        QTest::newRow("ticket chat") << "/ticket_chat_screen" << QVariant::fromValue(Ticket{}) << "TicketChatScreen";
        QTest::newRow("create ticket") << "/create_ticket_screen" << none << "CreateTicketScreen";
        QTest::newRow("help topic") << "/about_screent" << text << "AboutScreen";
        QTest::newRow("full-screen note") << "/full_screen" << QVariant::fromValue(Soap{}) << "FullScreenViewNotes";
        QTest::newRow("onboarding start") << "/pc_signup_screen" << none << "PcSignupScreen";
        // A route that takes no argument is expected to ignore one that is given, here 42.
        QTest::newRow("scribe choosing ignores its argument")
            << "pc_scribe_choosing_screen" << QVariant(42) << "PcScribeChoosingScreen";
        QTest::newRow("scribe details") << "pc_scribe_details_getting_screen" << none << "PcScribeDetailsGettingScreen";
        QTest::newRow("ehr information") << "pc_ehr_information_screen" << none << "PcEhrInformationScreen";
        QTest::newRow("sign-up complete") << "pc_sign_up_complete_screen" << none << "PcSignUpCompleteScreen";
        QTest::newRow("print") << "print_screen" << QVariant::fromValue(PrintScreenRouteArgs{}) << "PrintScreen";

        // From here on, every row expects NotFoundPage. Names must match exactly, case and leading
        // slash included. An argument of the wrong type, or none where one is needed, also falls
        // to the error page.
        QTest::newRow("help name without its last t") << "/about_screen" << text << "NotFoundPage";
        QTest::newRow("print name with a slash") << "/print_screen" << none << "NotFoundPage";
        QTest::newRow("case differs") << "/Home" << none << "NotFoundPage";
        QTest::newRow("empty name") << "" << none << "NotFoundPage";
        QTest::newRow("web view without its flag") << "/web_view" << none << "NotFoundPage";
        QTest::newRow("ticket chat given a text") << "/ticket_chat_screen" << text << "NotFoundPage";
        QTest::newRow("print given a note alone") << "print_screen" << QVariant::fromValue(Soap{}) << "NotFoundPage";
        QTest::newRow("help topic given a number") << "/about_screent" << QVariant(3) << "NotFoundPage";
    }

    void generateRoute() {
        QFETCH(QString, name);
        QFETCH(QVariant, argument);
        QFETCH(QString, page);
        // Each row gets a fresh fixture and then the services its name needs, before the route is
        // built.
        test_support::AppFixture fixture;
        registerServicesFor(name, fixture);
        QCOMPARE(pageKind({name, argument}), page);
    }

    // Rows come from the table itself, so a route added later is checked too.
    void everyRouteOpensItsRealScreen_data() {
        QTest::addColumn<QString>("name");
        for (const QString& name : AppRoutes::routeNames())
            QTest::newRow(qPrintable(name.isEmpty() ? QStringLiteral("(empty)") : name)) << name;
    }

    void everyRouteOpensItsRealScreen() {
        QFETCH(QString, name);
        // Names listed in kScreensNotBuiltYet are skipped rather than failed.
        if (kScreensNotBuiltYet.contains(name))
            QSKIP("its screen is not built yet");
        test_support::AppFixture fixture;
        registerServicesFor(name, fixture);
        const PageRoute route = AppRoutes::generateRoute({name, argumentFor(name)});
        // The page must exist, must not be a PlaceholderPage (whose object name goes into the
        // failure message), and must not be the not-found page.
        QVERIFY(route.page);
        QVERIFY2(!qobject_cast<PlaceholderPage*>(route.page.get()), qPrintable(route.page->objectName()));
        QVERIFY(route.page->objectName() != QLatin1String("NotFoundPage"));
    }

    void notFoundPageSaysSo() {
        // No fixture or services are set up before the error route is built.
        const PageRoute route = AppRoutes::errorRoute();
        auto* label = route.page->findChild<QLabel*>(QStringLiteral("notFoundLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("404 Not Found"));
        QCOMPARE(label->font().pixelSize(), 24);
        // Qt::AlignCenter combines the horizontal and vertical centring flags, and the & is
        // nonzero when the label has either one.
        QVERIFY(label->alignment() & Qt::AlignCenter);
    }

    void homeMarksHomeReachedEveryTimeAndFades() {
        test_support::AppFixture fixture;
        registerHomeServices();
        // Fetched by reference, so the flag that the route sets on the registered instance can be
        // read and reset.
        LocalDatas& datas = getIt<LocalDatas>();

        PageRoute first = AppRoutes::generateRoute({QStringLiteral("/home"), {}});
        QVERIFY(datas.homeReached);
        QCOMPARE(first.transition, RouteTransition::Fade);
        // The flag is reset between builds, so the second check shows that /home sets it on every
        // build, not only the first.
        datas.homeReached = false;
        PageRoute second = AppRoutes::generateRoute({QStringLiteral("/home"), {}});
        QVERIFY(datas.homeReached);
        // Each build makes a new page object rather than reusing the first.
        QVERIFY(first.page.get() != second.page.get());
    }
};

QTEST_MAIN(TestRoutes)
#include "test_routes.moc"
