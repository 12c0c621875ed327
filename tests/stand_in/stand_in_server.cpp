#include "stand_in_server.h"

#include <QHttpServer>
#include <QHttpServerResponse>

StandInServer::StandInServer(QObject* parent)
    : QObject(parent)
    , m_http(std::make_unique<QHttpServer>()) {
    // The public web site's root: the connectivity probe only looks at the status.
    m_http->route(QStringLiteral("/"), [] {
        return QHttpServerResponse(QByteArrayLiteral("text/html"), QByteArrayLiteral("<html>Notewise</html>"));
    });
}

StandInServer::~StandInServer() = default;

quint16 StandInServer::listen(quint16 port) {
    m_port = m_http->listen(QHostAddress::LocalHost, port);
    return m_port;
}

QUrl StandInServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}
