#pragma once

#include <QSslConfiguration>

class QNetworkRequest;

// The one trust set of every connection to our servers: the system's authorities, plus those of the
// optional extra CA file of the build settings. Peers are always verified; no code path ignores TLS
// errors.
class TlsTrust {
public:
    static QSslConfiguration configuration();
    static void applyTo(QNetworkRequest& request);
};
