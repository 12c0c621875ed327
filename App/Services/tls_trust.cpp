#include "Services/tls_trust.h"

#include "Services/build_config.h"
#include "Utils/logging.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkRequest>
#include <QSslCertificate>

#include <optional>

namespace {

struct CachedTrust {
    QString path;
    QDateTime modified;
    qint64 size = -1;
    QSslConfiguration configuration;
};

// Reading the system store and the file on every request would cost more than the request; the file is
// read again when it changes.
std::optional<CachedTrust>& cache() {
    static std::optional<CachedTrust> cached;
    return cached;
}

QSslConfiguration buildConfiguration(const QString& extraCaFile) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (extraCaFile.isEmpty())
        return configuration;
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraCaFile, QSsl::Pem);
    if (extra.isEmpty()) {
        toLog(extraCaFile, QStringLiteral("No certificate in the extra CA file "));
        return configuration;
    }
    // Adding authorities switches off the on-demand system roots, so the system list comes along.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    return configuration;
}

} // namespace

QSslConfiguration TlsTrust::configuration() {
    // Upload workers build their requests on threads of their own.
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    const QString path = BuildConfig::current().extraCaFile;
    const QFileInfo info(path);
    const QDateTime modified = path.isEmpty() ? QDateTime() : info.lastModified();
    const qint64 size = path.isEmpty() ? -1 : info.size();
    std::optional<CachedTrust>& cached = cache();
    if (!cached || cached->path != path || cached->modified != modified || cached->size != size)
        cached = CachedTrust{path, modified, size, buildConfiguration(path)};
    return cached->configuration;
}

void TlsTrust::applyTo(QNetworkRequest& request) {
    request.setSslConfiguration(configuration());
}
