#include "app_fixture.h"

#include "Bloc/theme/details_bloc.h"
#include "Bloc/theme/theme_bloc.h"
#include "Services/service_registry.h"
#include "Utils/theme_datas.h"
#include "Utils/theme_follower.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The theme box: nothing stored reads as light; every write is recorded.
struct MemoryThemeBox {
    std::optional<bool> stored;
    QList<bool> writes;

    ThemeBloc::ThemeStore store() {
        return {[this] { return stored.value_or(true); }, [this](bool isLight) { return write(isLight); }};
    }

    QCoro::Task<bool> write(bool isLight) {
        stored = isLight;
        writes << isLight;
        co_return true;
    }
};

QColor pageBackground(const QWidget& window) {
    return window.palette().color(QPalette::Window);
}

} // namespace

class TestKitTheme : public QObject {
    Q_OBJECT

private slots:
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

    void windowFollowsTheStoredChoice() {
        QWidget window;
        window.resize(1366, 768);
        test_support::AppFixture fixture(&window);
        MemoryThemeBox box;
        box.stored = false; // switched to dark before the restart
        serviceRegistry().registerSingleton(std::make_unique<ThemeBloc>(!box.store().getTheme(), box.store()));
        const ThemeDatas themes;

        ThemeFollower follower(&window);
        window.show();
        // Dark from the first screen on.
        QCOMPARE(pageBackground(window), themes.darkTheme.pageBackground);
        QCOMPARE(window.palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(window.styleSheet(), themes.darkTheme.styleSheet);

        getIt<ThemeBloc>().add(ChangeTheme{});
        QCOMPARE(box.writes, QList<bool>{true});
        QCOMPARE(pageBackground(window), themes.lightTheme.pageBackground);
        QCOMPARE(window.palette().color(QPalette::WindowText), QColor::fromRgba(0xFF060609));
        // The change is animated: the old look fades out over the new one, then goes.
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("themeFadeOverlay")));
        QTRY_VERIFY(!window.findChild<QWidget*>(QStringLiteral("themeFadeOverlay")));

        // Only what is stored counts: a store that kept light shows light whatever the switch says.
        box.stored = true;
        getIt<ThemeBloc>().add(ChangeTheme{});
        QCOMPARE(box.writes, (QList<bool>{true, false}));
        QCOMPARE(pageBackground(window), themes.darkTheme.pageBackground);
        QVERIFY(follower.isDark());
    }

    void withoutAThemeControllerTheWindowIsLight() {
        QWidget window;
        test_support::AppFixture fixture(&window);
        ThemeFollower follower(&window);
        QVERIFY(!follower.isDark());
        QCOMPARE(pageBackground(window), QColor::fromRgba(0xFFF5F5F5));
    }

    void themesCarryTheirRoleColours() {
        const ThemeDatas themes;
        QCOMPARE(themes.lightTheme.palette.color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(themes.darkTheme.palette.color(QPalette::Base), QColor::fromRgba(0xFF070710));
        QCOMPARE(themes.lightTheme.palette.color(QPalette::AlternateBase), QColor::fromRgba(0xFFF7F1FC));
        QCOMPARE(themes.darkTheme.palette.color(QPalette::Text), QColor::fromRgba(0xFFCCCEEF));
        QCOMPARE(themes.lightTheme.palette.color(QPalette::Highlight), QColor::fromRgba(0xFF8E53FD));
        QCOMPARE(themes.darkTheme.palette.color(QPalette::Highlight), QColor::fromRgba(0xFF8E53FD));
        QCOMPARE(themes.darkTheme.palette.color(QPalette::Shadow), QColor::fromRgba(0x338E52FA));
    }

    void everyDataChangedRebuilds() {
        DetailsBloc bloc;
        QSignalSpy rebuilt(&bloc, &DetailsBloc::stateChanged);
        bloc.add(details::DataChanged{{}, QStringLiteral("Dr. Ada Lovelace")});
        bloc.add(details::DataChanged{{}, QStringLiteral("Dr. Ada Lovelace")});
        QCOMPARE(rebuilt.count(), 2);
    }
};

QTEST_MAIN(TestKitTheme)
#include "test_kit_theme.moc"
