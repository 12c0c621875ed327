#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <memory>

class QWebSocket;

// The scribe chat's one WebSocket: opened once per opening of the chat panel, never reopened by itself.
class SocketServices : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SocketServices)
public:
    // How long an opening may take before it counts as failed (scaled by Delays).
    static constexpr std::chrono::milliseconds kOpenLimit{15000};

    explicit SocketServices(QObject* parent = nullptr);
    ~SocketServices() override;

    // "wss://<chat host>/websock/notewise/<provider id>"; an invalid address for an id that is absent,
    // empty or "null", so that no connection is ever made for a missing provider.
    static QUrl chatUrl(const QString& providerId);

    // Connects and completes once the socket is open (true), or when it failed, was closed, or did not
    // open within the limit (false).
    QCoro::Task<bool> initilaize(QString providerId);

    bool isOpen() const;
    // Hands one text frame to the open socket; false, and nothing sent, when it is not open.
    bool send(const QString& text);
    // Closes the connection; an opening still under way ends as failed.
    void close();

signals:
    void frameReceived(const QString& text);
    void errorOccurred(const QString& text);
    // The connection ended after it had been open.
    void closed();

private:
    struct Opening;
    void finishOpening(bool open);

    std::unique_ptr<QWebSocket> m_socket;
    QTimer m_openLimit;
    bool m_opening = false;
    bool m_openOutcome = false;
    std::coroutine_handle<> m_openWaiter;
    bool m_wasOpen = false;
};
