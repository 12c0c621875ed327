#pragma once

#include <QHostAddress>
#include <QObject>
#include <QUrl>

#include <memory>

class QHttpServer;

// A local peer that speaks the server's protocol, for tests (in-process, port 0) and the demo run.
class StandInServer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInServer)
public:
    explicit StandInServer(QObject* parent = nullptr);
    ~StandInServer() override;

    // Listens on loopback; answers the bound port, 0 on failure.
    quint16 listen(quint16 port = 0);
    QUrl baseUrl() const;

private:
    std::unique_ptr<QHttpServer> m_http;
    quint16 m_port = 0;
};
