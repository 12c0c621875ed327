/*
 * Checks that the theme controller flips and stores the light or dark choice, and that windows,
 * menus, drop-down lists and tool tips under a ThemeFollower show the stored theme with readable
 * text. An in-memory box supplies the read and write callbacks the controller is built with.
 * registerTheme puts that controller in the service registry the way start-up does. Each slot then
 * shows a widget and measures its rendered pixels through the rendered-look helpers. The last slot
 * checks that DetailsBloc signals a rebuild for every DataChanged event, even a repeated one.
 */
#include "app_fixture.h"
#include "rendered_look.h"

#include "Bloc/theme/details_bloc.h"
#include "Bloc/theme/theme_bloc.h"
#include "Services/service_registry.h"
#include "Utils/pop_up_menu_widget.h"
#include "Utils/theme_follower.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using test_support::lookOf;
using test_support::shownLook;

namespace {

// The theme box: nothing stored reads as light; every write is recorded.
struct MemoryThemeBox {
    // Holds the last written choice, with true meaning light; it stays empty until the first
    // write.
    std::optional<bool> stored;
    // Every value passed to write, in call order, so a test can see what each toggle stored.
    QList<bool> writes;

    // Both callbacks capture this, so the box must outlive any controller built from the returned
    // store. The getter answers true (light) while nothing is stored.
    ThemeBloc::ThemeStore store() {
        return {[this] { return stored.value_or(true); }, [this](bool isLight) { return write(isLight); }};
    }

    // There is no suspension point, so the value and its record are in place by the time add
    // returns, and the tests can read writes right after a toggle. It always reports success.
    QCoro::Task<bool> write(bool isLight) {
        stored = isLight;
        writes << isLight;
        co_return true;
    }
};

// The application's theme controller over `box`, as start-up registers it.
void registerTheme(MemoryThemeBox& box) {
    // The first argument says whether to start dark and is the negation of the stored light flag.
    // For example, stored false makes getTheme() false, so the controller starts dark. The
    // registry takes ownership through the unique_ptr.
    serviceRegistry().registerSingleton(std::make_unique<ThemeBloc>(!box.store().getTheme(), box.store()));
}

// A window with a body text on the page background.
struct Page {
    QWidget window;
    QLabel* text;

    Page() {
        window.resize(400, 200);
        auto* layout = new QVBoxLayout(&window);
        text = new QLabel(QStringLiteral("Appointments of the day"), &window);
        text->setObjectName(QStringLiteral("bodyTextLabel"));
        text->setFont(QFont(QStringLiteral("Roboto"), 16, QFont::Bold));
        layout->addWidget(text);
    }
};

// Scans the top-level widgets for a visible instance of Qt's tool tip label class, QTipLabel.
// Returns nullptr while none is showing, which is what QTRY_VERIFY polls on.
QWidget* shownToolTip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

class TestKitTheme : public QObject {
    Q_OBJECT

private slots:
    // With nothing stored the box reads light, so the controller starts not dark, in ThemeInitial.
    // The first toggle goes dark and writes false; the second goes light and writes true.
    void changeThemeFlipsAndStores() {
        MemoryThemeBox box;
        ThemeBloc bloc(!box.store().getTheme(), box.store());
        QVERIFY(!bloc.isDark());
        QVERIFY(std::holds_alternative<ThemeInitial>(bloc.state()));

        bloc.add(ChangeTheme{});
        QVERIFY(bloc.isDark());
        QVERIFY(std::holds_alternative<DarkTheme>(bloc.state()));
        QCOMPARE(box.writes, QList<bool>{false});

        bloc.add(ChangeTheme{});
        QVERIFY(std::holds_alternative<LightTheme>(bloc.state()));
        QCOMPARE(box.writes, (QList<bool>{false, true}));
    }

    void shownWindowFollowsTheStoredChoice() {
        Page page;
        test_support::AppFixture fixture(&page.window);
        MemoryThemeBox box;
        box.stored = false; // switched to dark before the restart
        registerTheme(box);

        ThemeFollower follower(&page.window);
        page.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        // Dark from the first screen on, with text that reads on it.
        QVERIFY(shownLook(&page.window).dark());
        QVERIFY2(shownLook(page.text).contrast() >= 4.5, "body text on the dark page");

        // Toggling the registered controller from dark writes true, meaning light, through the
        // box.
        getIt<ThemeBloc>().add(ChangeTheme{});
        QCOMPARE(box.writes, QList<bool>{true});
        // The change is animated: the old look fades out over the new one, then goes.
        QVERIFY(page.window.findChild<QWidget*>(QStringLiteral("themeFadeOverlay")));
        QTRY_VERIFY(!page.window.findChild<QWidget*>(QStringLiteral("themeFadeOverlay")));
        QVERIFY(!shownLook(&page.window).dark());
        QVERIFY2(shownLook(page.text).contrast() >= 4.5, "body text on the light page");

        // Only what is stored counts: a store that kept light shows light whatever the switch says.
        box.stored = true;
        getIt<ThemeBloc>().add(ChangeTheme{});
        QCOMPARE(box.writes, (QList<bool>{true, false}));
        QTRY_VERIFY(!page.window.findChild<QWidget*>(QStringLiteral("themeFadeOverlay")));
        // The toggle's write has just replaced the stored value with false, so once the fade ends
        // the page and the follower are dark.
        QVERIFY(shownLook(&page.window).dark());
        QVERIFY(follower.isDark());
    }

    void withoutAThemeControllerTheWindowIsLight() {
        Page page;
        test_support::AppFixture fixture(&page.window);
        ThemeFollower follower(&page.window);
        page.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QVERIFY(!follower.isDark());
        // With no controller registered, the follower stays light and the page background must
        // measure above 0.8 luminance.
        QVERIFY(test_support::luminance(shownLook(&page.window).background) > 0.8);
    }

    // Menus, drop-down lists and tool tips are windows of their own; each must take the theme.
    void popUpsFollowTheTheme_data() {
        // Six rows: each of the three pop-up kinds, once dark and once light.
        QTest::addColumn<QString>("popUp");
        QTest::addColumn<bool>("dark");
        for (const bool dark : {true, false}) {
            const char* theme = dark ? "dark" : "light";
            QTest::addRow("card menu, %s", theme) << "card menu" << dark;
            QTest::addRow("drop-down list, %s", theme) << "drop-down list" << dark;
            QTest::addRow("tool tip, %s", theme) << "tool tip" << dark;
        }
    }

    void popUpsFollowTheTheme() {
        QFETCH(QString, popUp);
        QFETCH(bool, dark);
        QWidget window;
        window.resize(400, 300);
        test_support::AppFixture fixture(&window);
        MemoryThemeBox box;
        // The box stores the light flag, so a dark row stores false.
        box.stored = !dark;
        registerTheme(box);
        ThemeFollower follower(&window);

        QImage shown;
        if (popUp == QLatin1String("card menu")) {
            auto* button =
                new PopUpMenuWidget({}, {PopUpMenuWidget::popupMenu(QStringLiteral("Read"), QIcon())}, {}, &window);
            button->move(200, 100);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY(button->openMenu());
            QLabel* label = nullptr;
            // The menu's "Read" entry is a QLabel inside the open menu; grabbing it measures
            // pixels from the menu's own window.
            for (QLabel* candidate : button->openMenu()->findChildren<QLabel*>()) {
                if (candidate->text() == QLatin1String("Read"))
                    label = candidate;
            }
            QVERIFY(label);
            shown = test_support::shownImage(label);
        } else if (popUp == QLatin1String("drop-down list")) {
            auto* combo = new QComboBox(&window);
            combo->addItems({QStringLiteral("Pending"), QStringLiteral("Completed")});
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            combo->showPopup();
            QTRY_VERIFY(combo->view()->isVisible());
            // The pop-up's top-level window is grabbed rather than the view, so its frame and
            // background are part of the measured image.
            shown = combo->view()->window()->grab().toImage();
        } else {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QToolTip::showText(window.mapToGlobal(QPoint(50, 50)), QStringLiteral("Notifications"), &window);
            QTRY_VERIFY(shownToolTip());
            shown = shownToolTip()->grab().toImage();
            // Hidden so that no tool tip carries over into the next data row.
            QToolTip::hideText();
        }
        const test_support::RenderedLook look = lookOf(shown);
        QCOMPARE(look.dark(), dark);
        // The measured contrast goes into the failure message.
        QVERIFY2(look.contrast() >= 4.5, qPrintable(QStringLiteral("contrast %1").arg(look.contrast())));
    }

    void everyDataChangedRebuilds() {
        DetailsBloc bloc;
        // stateChanged is counted as the rebuild signal.
        QSignalSpy rebuilt(&bloc, &DetailsBloc::stateChanged);
        bloc.add(details::DataChanged{{}, QStringLiteral("Dr. Ada Lovelace")});
        bloc.add(details::DataChanged{{}, QStringLiteral("Dr. Ada Lovelace")});
        // Two identical events give two signals, so equal data is not skipped.
        QCOMPARE(rebuilt.count(), 2);
    }
};

QTEST_MAIN(TestKitTheme)
#include "test_kit_theme.moc"
