#include "Services/tls_trust.h"

#include "Services/build_config.h"
#include "Utils/logging.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkRequest>
#include <QSslCertificate>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ExtraAuthorities {
    QList<QSslCertificate> certificates;
    QString refusal;
};

// Opened once and checked on the open descriptor, so the file that is checked is the file that is read.
// O_NONBLOCK keeps a FIFO put in its place from stalling start-up.
ExtraAuthorities readExtraAuthorities(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return {{}, QStringLiteral("it cannot be opened")};
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {{}, QStringLiteral("it cannot be opened")};
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return {{}, QStringLiteral("it is not a regular file")};
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return {{}, QStringLiteral("group or others may write it")};
    QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty())
        return {{}, QStringLiteral("it holds no certificate")};
    return {std::move(certificates), QString()};
}

QSslConfiguration buildConfiguration(const QString& extraCaFile) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (extraCaFile.isEmpty())
        return configuration;
    const ExtraAuthorities extra = readExtraAuthorities(extraCaFile);
    if (!extra.refusal.isEmpty()) {
        // A warning, not a developer line: the deployment asked for these authorities and will not get them.
        qCWarning(lcDev).noquote()
            << QStringLiteral("The extra CA file %1 is refused: %2").arg(extraCaFile, extra.refusal);
        return configuration;
    }
    // Adding authorities switches off the on-demand system roots, so the system list comes along.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra.certificates);
    return configuration;
}

// Upload workers build their requests on threads of their own.
QMutex& trustMutex() {
    static QMutex mutex;
    return mutex;
}

std::optional<QSslConfiguration>& loaded() {
    static std::optional<QSslConfiguration> configuration;
    return configuration;
}

} // namespace

void TlsTrust::load(const QString& extraCaFile) {
    QSslConfiguration configuration = buildConfiguration(extraCaFile);
    const QMutexLocker lock(&trustMutex());
    loaded() = std::move(configuration);
}

QSslConfiguration TlsTrust::configuration() {
    const QMutexLocker lock(&trustMutex());
    std::optional<QSslConfiguration>& configuration = loaded();
    if (!configuration)
        configuration = buildConfiguration(BuildConfig::current().extraCaFile);
    return *configuration;
}

void TlsTrust::applyTo(QNetworkRequest& request) {
    request.setSslConfiguration(configuration());
}
