#include "app_fixture.h"
#include "run_task.h"

#include "Services/build_config.h"
#include "Utils/navigator.h"
#include "generated_plugin_registrant.h"
#include "main.h"
#include "main_window.h"
#include "plugin_registry.h"
#include "stand_in_server.h"
#include "standard_folders/standard_folders_plugin.h"
#include "window_manager/qt_window_manager_plugin.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using test_support::runTask;

namespace {

// Returns an empty string for every folder kind, so start-up sees no usable documents folder.
class NoDocumentsFolder final : public StandardFoldersPlugin {
public:
    QString documents() const override { return {}; }
    QString temporary() const override { return {}; }
    QString applicationSupport() const override { return {}; }
    QString cache() const override { return {}; }
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void hostRegistersPluginsInTableOrder() {
        PluginRegistry registry;
        QWidget window;
        registerGeneratedPlugins(registry, &window);
        const QStringList expected{QStringLiteral("PulseAudioSessionPlugin"), QStringLiteral("QtAudioPlayerPlugin"),
                                   QStringLiteral("QtDeviceInfoPlugin"),      QStringLiteral("QtFilePickerPlugin"),
                                   QStringLiteral("QtFileSelectorPlugin"),    QStringLiteral("QtDeviceAuthPlugin"),
                                   QStringLiteral("QtStandardFoldersPlugin"), QStringLiteral("QtPrintingPlugin"),
                                   QStringLiteral("QtClipboardBridgePlugin"), QStringLiteral("QtAudioRecorderPlugin"),
                                   QStringLiteral("QtScreenInfoPlugin"),      QStringLiteral("QtLocalDatabasePlugin"),
                                   QStringLiteral("QtUrlLauncherPlugin"),     QStringLiteral("QtWebViewPlugin"),
                                   QStringLiteral("QtWindowManagerPlugin")};
        // The comparison covers the order as well as the names, so adding or moving an entry in
        // the generated table means updating this list.
        QCOMPARE(registry.registrationOrder(), expected);
    }

    void appStartsAgainstStandInAndShowsFirstRoute() {
        StandInServer server;
        // A zero result from listen fails the test before any setting points at the server.
        QVERIFY(server.listen() != 0);
        BuildConfig config = BuildConfig::production();
        config.apiBaseUrl = server.baseUrl();
        config.webSiteUrl = server.baseUrl();
        config.extraCaFile.clear();

        MainWindow window;
        test_support::AppFixture fixture(&window);
        BuildConfig::setForTests(config);

        const std::optional<bool> started = runTask(appMain(window.applicationView()));
        QVERIFY(started.has_value());
        QVERIFY(*started);

        QVERIFY(Navigator::root());
        QCOMPARE(Navigator::root()->currentRouteName(), QStringLiteral("/"));
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("SplashScreen")));
        QCOMPARE(window.windowTitle(), QStringLiteral("NWIS"));
        QTRY_VERIFY(window.isVisible());
        // 1366x768 is the opening size, and the resizes below show it is also the minimum:
        // 1000x600 leaves it unchanged, while 1600x900 is accepted.
        QCOMPARE(window.size(), QSize(1366, 768));

        // The window may grow, never shrink below its minimum.
        window.resize(1000, 600);
        QCOMPARE(window.size(), QSize(1366, 768));
        window.resize(1600, 900);
        QCOMPARE(window.size(), QSize(1600, 900));

        // The probe address answers, so a connectivity check against this build would see it online.
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(config.webSiteUrl)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // Fails if the reply has not finished within 5000 ms.
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    }

    void missingDocumentsFolderEndsStartupVisibly() {
        MainWindow window;
        test_support::AppFixture fixture(&window);
        // Start-up then sees only the two plugins registered here; the window manager is
        // registered again so start-up can still hide or show the window.
        pluginRegistry().clear();
        pluginRegistry().registerPlugin<StandardFoldersPlugin>(QStringLiteral("NoDocumentsFolder"),
                                                               std::make_unique<NoDocumentsFolder>());
        pluginRegistry().registerPlugin<WindowManagerPlugin>(QStringLiteral("QtWindowManagerPlugin"),
                                                             std::make_unique<QtWindowManagerPlugin>(&window));

        const std::optional<bool> started = runTask(appMain(window.applicationView()));
        QVERIFY(started.has_value());
        QVERIFY(!*started);

        QMessageBox* box = nullptr;
        // The dialog is found by object name among top-level widgets; qobject_cast gives null for
        // a widget of another type, which the check below then rejects.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("startupErrorDialog"))
                box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        QVERIFY(box->text().contains(QStringLiteral("documents folder")));
        // Lets pending events run before the window's visibility is checked.
        QTest::qWait(20);
        QVERIFY(!window.isVisible()); // no empty window behind the message

        QFile log(fixture.crashLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Start-up failed: Notewise cannot open its documents folder."));
        // Closes the dialog so it does not outlast this test.
        box->close();
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
