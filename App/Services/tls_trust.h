#pragma once

#include <QSslConfiguration>
#include <QString>

class QNetworkRequest;

// The one trust set of every connection to our servers: the system's authorities, plus those of the
// optional extra CA file of the build settings. Peers are always verified; no code path ignores TLS
// errors.
class TlsTrust {
public:
    // Reads the extra CA file (empty: none) and makes it the trust set of every later request. Called
    // once at start-up; a file that is not a regular file, that group or others may write, or that holds
    // no certificate is refused with a log line and only the system's authorities are trusted.
    static void load(const QString& extraCaFile);
    // The trust set; loaded from the build settings at the first use when load() was never called.
    static QSslConfiguration configuration();
    static void applyTo(QNetworkRequest& request);
};
