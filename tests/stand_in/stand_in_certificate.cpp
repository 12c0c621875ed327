/*
 * Makes a fresh certificate authority and a server certificate it signs by running the openssl
 * command-line tool twice, writing PEM files into one folder. runOpenssl runs one command and
 * turns any failure into an error text. generate clears old files, creates the authority, then
 * creates the server certificate signed with the authority's key, and deletes that key whatever
 * the outcome.
 */
#include "stand_in_certificate.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Applies to starting and to finishing separately, so one command may run up to twice this long.
constexpr int kToolTimeoutMs = 30000;
const QString kValidDays = QStringLiteral("30");

// Output is merged so the error text carries what the tool printed; failing to start, timing out,
// crashing or a non-zero exit all count as failure.
bool runOpenssl(const QStringList& arguments, QString* error) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("openssl"), arguments);
    // The stand-in is a test peer; blocking here while it starts is fine.
    if (!tool.waitForStarted(kToolTimeoutMs) || !tool.waitForFinished(kToolTimeoutMs) ||
        tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("openssl failed: %1 %2")
                         .arg(tool.errorString(), QString::fromLocal8Bit(tool.readAll()).trimmed());
        return false;
    }
    return true;
}

// A new P-256 key for each request, written without a passphrase (-nodes) so the server can load
// it unattended.
QStringList ecKeyArguments() {
    return {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
}

} // namespace

std::optional<StandInCertificate> StandInCertificate::generate(const QString& folder, QString* error) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(folder);
        return std::nullopt;
    }
    StandInCertificate result{dir.filePath(QStringLiteral("ca.pem")), dir.filePath(QStringLiteral("server.pem")),
                              dir.filePath(QStringLiteral("server.key"))};
    const QString caKey = dir.filePath(QStringLiteral("ca.key"));
    // Old files go first, so a failed run leaves no earlier certificate behind to be mistaken for
    // a new one.
    for (const QString& path : {result.caFile, result.certificateFile, result.keyFile, caKey})
        QFile::remove(path);

    QStringList authority{QStringLiteral("req"), QStringLiteral("-x509")};
    authority << ecKeyArguments()
              << QStringList{QStringLiteral("-keyout"), caKey,
                             QStringLiteral("-out"),    result.caFile,
                             QStringLiteral("-days"),   kValidDays,
                             QStringLiteral("-subj"),   QStringLiteral("/CN=Notewise stand-in authority"),
                             QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                             QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")};
    QStringList server{QStringLiteral("req"), QStringLiteral("-x509")};
    server << ecKeyArguments()
           << QStringList{QStringLiteral("-keyout"), result.keyFile,
                          QStringLiteral("-out"),    result.certificateFile,
                          QStringLiteral("-days"),   kValidDays,
                          QStringLiteral("-subj"),   QStringLiteral("/CN=localhost"),
                          QStringLiteral("-CA"),     result.caFile,
                          QStringLiteral("-CAkey"),  caKey,
                          QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"),
                          QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:FALSE"),
                          QStringLiteral("-addext"), QStringLiteral("extendedKeyUsage=serverAuth")};

    // The server step signs with the authority's files, so it runs only after that step succeeded.
    const bool ok = runOpenssl(authority, error) && runOpenssl(server, error);
    QFile::remove(caKey);
    if (!ok)
        return std::nullopt;
    QFile::setPermissions(result.keyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return result;
}
