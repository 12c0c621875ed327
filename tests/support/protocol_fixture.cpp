#include "protocol_fixture.h"

#include "Services/api_services.h"
#include "Services/build_config.h"
#include "Services/dio_services.h"
#include "Services/local_datas.h"
#include "Services/request_timeouts.h"
#include "Services/service_registry.h"
#include "Services/tls_trust.h"
#include "plugin_registry.h"
#include "standard_folders/standard_folders_plugin.h"

#include <QTcpServer>
#include <QTest>

namespace test_support {

namespace {

// Answers every standard folder with the same path, so anything the code under test writes through
// these folders lands in the fixture's temporary directory.
class FolderDouble final : public StandardFoldersPlugin {
public:
    explicit FolderDouble(QString temporary)
        : m_temporary(std::move(temporary)) {}
    QString documents() const override { return m_temporary; }
    QString temporary() const override { return m_temporary; }
    QString applicationSupport() const override { return m_temporary; }
    QString cache() const override { return m_temporary; }

private:
    QString m_temporary;
};

} // namespace

ProtocolFixture::ProtocolFixture()
    : ProtocolFixture(Options{}) {}

ProtocolFixture::ProtocolFixture(Options options)
    : m_app(std::make_unique<AppFixture>(&m_window))
    , m_server(std::make_unique<StandInServer>()) {
    m_window.resize(1366, 768);
    // Cleared first, so a plugin registered by an earlier fixture cannot answer in this one.
    pluginRegistry().clear();
    pluginRegistry().registerPlugin<StandardFoldersPlugin>(QStringLiteral("FolderDouble"),
                                                           std::make_unique<FolderDouble>(m_temporary.path()));
    RequestTimeouts::setForTests(options.jsonTimeout, options.transferTimeout);

    // The certificate is set up before listen(), and baseUrl() is read only after it, once the
    // port is known.
    if (options.tls) {
        QString error;
        if (!m_server->useGeneratedTls(m_tlsFolder.path(), &error))
            qFatal("The stand-in has no certificate: %s", qPrintable(error));
    }
    // A returned port of 0 is taken as failure to listen.
    if (m_server->listen() == 0)
        qFatal("The stand-in cannot listen");

    // Starts from the production settings and replaces only the server addresses and the CA file,
    // so every other setting keeps its production value.
    BuildConfig config = BuildConfig::production();
    config.apiBaseUrl = m_server->baseUrl();
    config.webSiteUrl = m_server->baseUrl();
    config.profileImageHost = m_server->baseUrl();
    config.extraCaFile = m_server->caFile();
    BuildConfig::setForTests(config);
    TlsTrust::load(config.extraCaFile);

    serviceRegistry().registerSingleton(std::make_unique<DioServices>());
    serviceRegistry().registerSingleton(std::make_unique<LocalDatas>());
    serviceRegistry().registerSingleton(std::make_unique<ApiServices>());
    auto messages = std::make_unique<RecordingUserMessages>();
    // The raw pointer is kept before ownership moves to the registry, so messages() can read the
    // recorder; registering it under UserMessages lets getIt<UserMessages>() hand out this same
    // object.
    m_messages = messages.get();
    serviceRegistry().registerSingleton<UserMessages>(std::move(messages));
}

ProtocolFixture::~ProtocolFixture() {
    RequestTimeouts::resetForTests();
    m_app.reset();
    m_server.reset();
}

// Asks the system for a free loopback port by listening on port 0, closes it, and points only
// apiBaseUrl at plain http on that port. Nothing keeps the port reserved after close(). Because it
// starts from the current settings, earlier overrides such as webSiteUrl stay as they were.
void ProtocolFixture::pointAtClosedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port");
    const quint16 port = probe.serverPort();
    probe.close();
    BuildConfig config = BuildConfig::current();
    config.apiBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    BuildConfig::setForTests(config);
}

void ProtocolFixture::setExtraCaFile(const QString& path) {
    BuildConfig config = BuildConfig::current();
    config.extraCaFile = path;
    BuildConfig::setForTests(config);
    // The trust store is reloaded along with the settings, so the new CA file takes effect at
    // once.
    TlsTrust::load(path);
}

void ProtocolFixture::setToken(const std::optional<QString>& token) {
    // Passing std::nullopt clears the token.
    getIt<LocalDatas>().jwt = token;
}

} // namespace test_support
