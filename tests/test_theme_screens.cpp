/*
 * Checks that the sign-in and home screens render readable text in the dark theme. The theme is
 * either stored before start-up or switched while a page is on screen. Each test builds a screens
 * fixture and stores a theme, which also registers a ThemeBloc built from it. It then opens a page
 * and measures the rendered look of widgets found by object name. The data functions pair each
 * widget name with the least contrast it must reach, and verifyReadable polls that contrast until
 * it is met or time runs out.
 */
#include "home_screens_fixture.h"
#include "rendered_look.h"
#include "run_task.h"
#include "signin_screens_fixture.h"

#include "Bloc/theme/theme_bloc.h"
#include "Services/hive_services.h"
#include "Services/service_registry.h"
#include "Utils/app_bar/custom_app_bar.h"
#include "Views/home/home_screen_pc.h"
#include "Utils/theme_follower.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using test_support::HomeScreensFixture;
using test_support::runTask;
using test_support::shownLook;
using test_support::SigninScreensFixture;

namespace {

// The theme choice as an earlier run stored it, and the controller start-up builds from it.
void storeTheme(bool dark) {
    // The stored flag is the inverse of dark, and the bloc is built from the inverse of what is
    // read back. So storeTheme(true) stores false, reads false and builds the bloc with true. A
    // failing QVERIFY here returns only from this helper, but the test is already marked failed.
    QVERIFY(runTask(getIt<HiveServices>().storeTheme(!dark)).value_or(false));
    serviceRegistry().registerSingleton(
        std::make_unique<ThemeBloc>(!getIt<HiveServices>().getTheme(), ThemeBloc::hiveStore()));
}

QWidget* firstShown(QWidget& window, const QString& name) {
    // Only a visible match counts, so hidden widgets with the same object name are skipped; the
    // result is nullptr when none is shown.
    for (QWidget* widget : window.findChildren<QWidget*>(name)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Cards slide and fade in; what counts is how the widget reads once it has settled.
void verifyReadable(QWidget& window, const QString& name, double least) {
    QWidget* widget = firstShown(window, name);
    QVERIFY2(widget, qPrintable(name));
    double ratio = 0;
    // ratio keeps the last measurement, so a timeout after 10000 ms reports the contrast actually
    // seen in the failure message.
    const bool readable = QTest::qWaitFor(
        [&] {
            ratio = shownLook(widget).contrast();
            return ratio >= least;
        },
        10000);
    QVERIFY2(readable, qPrintable(QStringLiteral("%1: contrast %2").arg(name).arg(ratio)));
}

// Every text of the sign-in page; a logo's tint needs less than a text.
void signInPageRows() {
    // Shared by both sign-in data functions: body texts must reach 4.5, while the title, the
    // sign-up button and the logo need only 3.0.
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("least");
    QTest::newRow("title") << "signInTitleLabel" << 3.0;
    QTest::newRow("field title") << "emailTitleLabel" << 4.5;
    QTest::newRow("forgot password") << "forgotPasswordButton" << 4.5;
    QTest::newRow("account question") << "signUpQuestionLabel" << 4.5;
    QTest::newRow("sign up") << "signUpButton" << 3.0;
    QTest::newRow("certificate logo") << "certificateLogo1Label" << 3.0;
}

void openLanding(SigninScreensFixture& f) {
    f.start();
    // Measuring starts only once the route has reached the landing screen and the window is
    // exposed.
    QTRY_COMPARE(f.route(), QStringLiteral("/landing_screen"));
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
}

} // namespace

class TestThemeScreens : public QObject {
    Q_OBJECT

private slots:
    void storedDarkThemeGivesAReadableSignInPage_data() { signInPageRows(); }

    void storedDarkThemeGivesAReadableSignInPage() {
        QFETCH(QString, name);
        QFETCH(double, least);
        SigninScreensFixture f;
        storeTheme(true);
        openLanding(f);
        QVERIFY(shownLook(f.page()).dark());
        verifyReadable(f.window(), name, least);
    }

    void switchRestylesTheShownSignInPage_data() { signInPageRows(); }

    void switchRestylesTheShownSignInPage() {
        QFETCH(QString, name);
        QFETCH(double, least);
        SigninScreensFixture f;
        storeTheme(false);
        openLanding(f);
        QVERIFY(!shownLook(f.page()).dark());
        verifyReadable(f.window(), name, least);

        // The switch goes through the bloc, and the page counts as restyled only after the fade
        // overlay child has been removed from the window.
        getIt<ThemeBloc>().add(ChangeTheme{});
        QTRY_VERIFY(!f.window().findChild<QWidget*>(QStringLiteral("themeFadeOverlay")));
        QVERIFY(shownLook(f.page()).dark());
        verifyReadable(f.window(), name, least);
    }

    void storedDarkThemeGivesAReadableHomeScreen_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("day header") << "dayHeaderLabel";
        QTest::newRow("patient name") << "cardNameLabel";
        QTest::newRow("visit reason") << "cardReasonLabel";
        QTest::newRow("status filter") << "statusFilterComboBox";
        QTest::newRow("search field") << "searchField";
    }

    void storedDarkThemeGivesAReadableHomeScreen() {
        QFETCH(QString, name);
        HomeScreensFixture f;
        storeTheme(true);
        // The follower is built on the fixture's window before the home screen opens and lives for
        // the whole test.
        ThemeFollower follower(&f.window());
        QVERIFY(f.openHome());
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
        QVERIFY(shownLook(f.homeScreen()).dark());
        // Every home screen row uses the same 4.5 threshold, unlike the sign-in rows.
        verifyReadable(f.window(), name, 4.5);
    }

    void accountMenuEntriesAre48PixelsHigh() {
        HomeScreensFixture f;
        storeTheme(true);
        ThemeFollower follower(&f.window());
        QVERIFY(f.openHome());
        test_support::click(f.find<QWidget>(QStringLiteral("accountButton")));
        QMenu* menu = f.find<CustomAppBar>(QStringLiteral("customAppBar"))->openAccountMenu();
        QVERIFY(menu);
        // Each entry's row must be exactly 48 pixels high, whatever the number of actions in the
        // menu.
        for (QAction* action : menu->actions())
            QCOMPARE(menu->actionGeometry(action).height(), 48);
        // The menu's labels read on its dark background.
        const test_support::RenderedLook look = test_support::lookOf(menu->grab().toImage());
        QVERIFY(look.dark());
        QVERIFY(look.contrast() >= 4.5);
        menu->close();
    }
};

QTEST_MAIN(TestThemeScreens)
#include "test_theme_screens.moc"
