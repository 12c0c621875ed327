#include "protocol_fixture.h"
#include "stand_in_sample_data.h"

#include "Utils/navigator.h"
#include "Views/web_view/custom_web_view.h"
#include "plugin_registry.h"
#include "routes.h"
#include "web_view/qt_web_view_plugin.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

namespace {

// The engine starts a helper process and loads over real TLS: give it time on a busy machine.
constexpr int kLoadTimeout = 60000;

// The stand-in over HTTPS with its policy pages, the real web-view plug-in, and a navigator whose first
// route is a blank page, on a shown window.
class WebFixture {
public:
    WebFixture()
        : m_protocol(test_support::ProtocolFixture::Options{.tls = true}) {
        installStandInSampleData(m_protocol.server());
        // The plug-in is registered before any route is pushed, so the web routes can find it when
        // their pages are built.
        pluginRegistry().registerPlugin<WebViewPlugin>(QStringLiteral("QtWebViewPlugin"),
                                                       std::make_unique<QtWebViewPlugin>());
        // Stack and layout are parented to the fixture's window, so the window owns and deletes
        // them.
        auto* stack = new QStackedWidget(&m_protocol.window());
        auto* layout = new QVBoxLayout(&m_protocol.window());
        layout->addWidget(stack);
        // "start" gets an empty QWidget with the default transition; every other name goes through
        // AppRoutes::generateRoute.
        m_navigator = std::make_unique<Navigator>(stack, [](const RouteSettings& settings) {
            if (settings.name == QLatin1String("start"))
                return PageRoute{std::make_unique<QWidget>(), RouteTransition::Default};
            return AppRoutes::generateRoute(settings);
        });
        m_protocol.window().show();
        // Pushed last, so every later route sits above "start", and popping one web page leaves
        // exactly ["start"].
        m_navigator->pushNamed(QStringLiteral("start"));
    }

    test_support::ProtocolFixture& protocol() { return m_protocol; }
    StandInServer& server() { return m_protocol.server(); }
    Navigator& navigator() { return *m_navigator; }

    // Opens `route` and answers its page's engine view.
    QWebEngineView* open(const QString& route, const QVariant& argument) {
        m_navigator->pushNamed(route, argument);
        // Looks the view up by the object name "webView". The result is null both when no page is
        // current and when the page holds no engine view, as in the root-without-sandbox case.
        QWidget* page = m_navigator->currentPage();
        return page ? page->findChild<QWebEngineView*>(QStringLiteral("webView")) : nullptr;
    }

    QUrl standInPage(const QString& path) {
        // Keeps the server's scheme, host and port and swaps only the path. The tests compare
        // engine URLs against this exactly.
        QUrl url = m_protocol.server().baseUrl();
        url.setPath(path);
        return url;
    }

private:
    test_support::ProtocolFixture m_protocol;
    // Declared after m_protocol, so it is destroyed first, while m_protocol is still alive.
    std::unique_ptr<Navigator> m_navigator;
};

// The page's text, once the engine has handed it over.
struct PageText {
    QString text;
    bool done = false;
};

std::shared_ptr<PageText> plainText(QWebEnginePage* page) {
    auto result = std::make_shared<PageText>();
    // toPlainText answers later through this callback. The shared result outlives the caller's
    // copy, and callers must poll done before reading text.
    page->toPlainText([result](const QString& value) {
        result->text = value;
        result->done = true;
    });
    return result;
}

} // namespace

class TestWebViews : public QObject {
    Q_OBJECT

private slots:
    void policyPageLoadsFromTheServerHost_data() {
        QTest::addColumn<bool>("isPrivacy");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        // isPrivacy is the route argument: true should load the privacy page, false the terms
        // page.
        QTest::newRow("privacy") << true << "/privacy-policymobile.html"
                                 << "Privacy policy";
        QTest::newRow("terms") << false << "/terms-policymobile.html"
                               << "Terms";
    }

    void policyPageLoadsFromTheServerHost() {
        QFETCH(bool, isPrivacy);
        QFETCH(QString, path);
        QFETCH(QString, title);
        WebFixture fixture;

        QWebEngineView* view = fixture.open(QStringLiteral("/web_view"), isPrivacy);
        QVERIFY(view);
        QCOMPARE(fixture.navigator().currentPage()->objectName(), QStringLiteral("CustomWebView"));
        // Loading is asynchronous: the title is polled first, and only then are URL and scheme
        // checked.
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), title, kLoadTimeout);
        QCOMPARE(view->url(), fixture.standInPage(path));
        QCOMPARE(view->url().scheme(), QStringLiteral("https"));
        const auto text = plainText(view->page());
        QTRY_VERIFY_WITH_TIMEOUT(text->done, kLoadTimeout);
        QVERIFY(text->text.contains(QStringLiteral("Sample text of the stand-in server.")));
        QCOMPARE(fixture.server().countFor(path), 1);
        // Nothing of the page is kept on disk.
        QVERIFY(view->page()->profile()->isOffTheRecord());

        fixture.navigator().currentPage()->findChild<QToolButton*>(QStringLiteral("backButton"))->click();
        // The back button pops the web route, leaving only the blank start route.
        QTRY_COMPARE(fixture.navigator().routeNames(), QStringList({QStringLiteral("start")}));
    }

    void certificateOutsideTheTrustSetIsRefused() {
        WebFixture fixture;
        // The stand-in's authority is no longer trusted: the engine's refusal must stand.
        fixture.protocol().setExtraCaFile({});
        QWebEngineView* view = fixture.open(QStringLiteral("/web_view"), true);
        QVERIFY(view);
        QSignalSpy finished(view, &QWebEngineView::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), kLoadTimeout);
        // loadFinished's first argument is the ok flag; false means the engine gave up on the
        // load.
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(view->title() != QStringLiteral("Privacy policy"));
        QCOMPARE(fixture.server().countFor(QStringLiteral("/privacy-policymobile.html")), 0);
    }

    void addressThatIsNotWebIsRefused_data() {
        QTest::addColumn<QString>("address");
        // One row each for the file, data and javascript schemes, and one address with no scheme
        // at all.
        QTest::newRow("local file") << "file:///etc/hostname";
        QTest::newRow("inline page") << "data:text/html,<title>Inline</title>";
        QTest::newRow("script") << "javascript:document.title='Script'";
        QTest::newRow("no scheme") << "127.0.0.1/privacy-policymobile.html";
    }

    void addressThatIsNotWebIsRefused() {
        QFETCH(QString, address);
        WebFixture fixture;
        QWebEngineView* view = fixture.open(QStringLiteral("/sample_Web"), address);
        QVERIFY(view);
        // Created after open, so the spy counts only loads started from here on.
        QSignalSpy started(view, &QWebEngineView::loadStarted);
        // A real page loaded afterwards shows that the refused one never started.
        QVERIFY(view->page()->url().isEmpty());
        view->load(fixture.standInPage(QStringLiteral("/terms-policymobile.html")));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Terms"), kLoadTimeout);
        QCOMPARE(started.count(), 1);
        QCOMPARE(view->history()->count(), 1);
    }

    void pageCannotNavigateAwayFromTheWeb() {
        WebFixture fixture;
        const QUrl privacy = fixture.standInPage(QStringLiteral("/privacy-policymobile.html"));
        QWebEngineView* view = fixture.open(QStringLiteral("/sample_Web"), privacy.toString());
        QVERIFY(view);
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Privacy policy"), kLoadTimeout);
        QCOMPARE(view->zoomFactor(), 1.0);

        // Shared so the list outlives this scope for the lambda. It records every URL the view
        // shows after the privacy page.
        auto shown = std::make_shared<QList<QUrl>>();
        connect(view, &QWebEngineView::urlChanged, view, [shown](const QUrl& url) { *shown << url; });
        // A page of the page's own making is one the engine itself would open.
        view->page()->runJavaScript(QStringLiteral(
            "location.href = URL.createObjectURL(new Blob(['<title>Inline</title>'], {type: 'text/html'}));"));
        // Like the blob address above, this data address is expected to be dropped without the
        // view changing URL.
        view->page()->runJavaScript(QStringLiteral("location.href = 'data:text/html,<title>Inline</title>';"));
        // An http(s) link still goes.
        const QUrl terms = fixture.standInPage(QStringLiteral("/terms-policymobile.html"));
        view->page()->runJavaScript(
            QStringLiteral("setTimeout(function() { location.href = '%1'; }, 200);").arg(terms.toString()));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Terms"), kLoadTimeout);
        QCOMPARE(view->url(), terms);
        // The terms page is the only URL ever shown: neither the blob nor the data address reached
        // the view.
        QCOMPARE(*shown, QList<QUrl>({terms}));
    }

    void rootWithTheSandboxOnSaysSoInsteadOfStarting() {
        // Skipped unless the effective user id is 0.
        if (::geteuid() != 0)
            QSKIP("only root cannot run the engine's sandbox");
        WebFixture fixture;
        const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        // Unset so the engine sees its sandbox on. The scope guard puts the saved value back even
        // when a check fails and the test returns early.
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        const auto restore = qScopeGuard([saved] { qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved); });

        // No engine view is created; the page shows a label instead.
        QVERIFY(!fixture.open(QStringLiteral("/web_view"), true));
        QWidget* page = fixture.navigator().currentPage();
        auto* label = page->findChild<QLabel*>(QStringLiteral("webPageUnavailableLabel"));
        QVERIFY(label);
        QTRY_VERIFY(label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("Web pages cannot be shown while Notewise runs as the system "
                                               "administrator (root)."));
        QCOMPARE(fixture.server().countFor(QStringLiteral("/privacy-policymobile.html")), 0);
    }

    void chainMustLeadToATrustedAuthorityForTheHost_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("withAuthority");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("address it was made for") << "127.0.0.1" << true << true;
        QTest::newRow("name it was made for") << "localhost" << true << true;
        QTest::newRow("another host") << "notewise.example" << true << false;
        QTest::newRow("another address") << "127.0.0.2" << true << false;
        QTest::newRow("no authority") << "127.0.0.1" << false << false;
    }

    void chainMustLeadToATrustedAuthorityForTheHost() {
        QFETCH(QString, host);
        QFETCH(bool, withAuthority);
        QFETCH(bool, trusted);
        QTemporaryDir folder;
        // Writes a leaf and its authority under the temporary folder, which is removed when the
        // test returns.
        const auto made = StandInCertificate::generate(folder.path());
        QVERIFY(made);
        const QList<QSslCertificate> chain = QSslCertificate::fromPath(made->certificateFile);
        QList<QSslCertificate> authorities;
        if (withAuthority)
            authorities = QSslCertificate::fromPath(made->caFile);
        // Guards against an empty chain, which would make a false result mean nothing.
        QVERIFY(!chain.isEmpty());
        QCOMPARE(QtWebViewPlugin::chainIsTrusted(chain, authorities, host), trusted);
    }

    void leafSignedByAnotherAuthorityIsRefused() {
        QTemporaryDir first;
        QTemporaryDir second;
        const auto a = StandInCertificate::generate(first.path());
        const auto b = StandInCertificate::generate(second.path());
        QVERIFY(a && b);
        // b's leaf presented with a's authority appended: the names match, the signature does not.
        QList<QSslCertificate> chain = QSslCertificate::fromPath(b->certificateFile);
        chain << QSslCertificate::fromPath(a->caFile);
        // The trusted set is a's authority too, so only the signature check can refuse this chain.
        QVERIFY(
            !QtWebViewPlugin::chainIsTrusted(chain, QSslCertificate::fromPath(a->caFile), QStringLiteral("127.0.0.1")));
    }
};

int main(int argc, char** argv) {
    // The engine's sandbox cannot run as root; only this test process, never the application, goes
    // without it.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Created only after the environment is set, so the engine reads the sandbox variable as set
    // here.
    QApplication app(argc, argv);
    TestWebViews test;
    // Runs each private slot in turn; every _data slot feeds its rows to the slot of the same
    // name.
    return QTest::qExec(&test, argc, argv);
}

#include "test_web_views.moc"
