#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

// Whether the application is online, for the whole process: the public web site is probed every 2 s, the
// result goes into the session record's online flag and is broadcast on `stream` after every probe. The
// change from offline to online, once the home screen was reached, reloads the specialties and starts the
// pending-upload run.
class NetworkConnectionChecker : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkConnectionChecker)
public:
    explicit NetworkConnectionChecker(QObject* parent = nullptr);
    ~NetworkConnectionChecker() override;

    // Starts the poll once the session record and the server client exist; the first probe runs one
    // period later.
    void start();

    bool isProbing() const { return m_probing; }

signals:
    // One flag per probe, also when nothing changed; nothing is replayed to a late listener.
    void stream(bool isOnline);

private:
    void tick();
    // One probe of the web site's root.
    QCoro::Task<> checkGoogleSite();
    QCoro::Task<> cameBackOnline();

    QTimer m_timer{this};
    QNetworkAccessManager m_network{this};
    // A tick while a probe waits starts nothing, so answers cannot arrive out of order.
    bool m_probing = false;
};
