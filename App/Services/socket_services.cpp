#include "Services/socket_services.h"

#include "Services/build_config.h"
#include "Services/tls_trust.h"
#include "Utils/delays.h"
#include "Utils/logging.h"

#include <QPointer>
#include <QWebSocket>

#include <utility>

namespace {

constexpr std::chrono::milliseconds kCloseGrace{1000};

} // namespace

// Resumed directly by finishOpening, also from the destructor, so that no awaiting coroutine is left
// suspended on an object that is gone.
struct SocketServices::Opening {
    SocketServices* owner;
    bool await_ready() const noexcept { return !owner->m_opening; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { owner->m_openWaiter = waiter; }
    bool await_resume() const noexcept { return owner->m_openOutcome; }
};

SocketServices::SocketServices(QObject* parent)
    : QObject(parent) {
    m_openLimit.setSingleShot(true);
    connect(&m_openLimit, &QTimer::timeout, this, [this] {
        toLog(QStringLiteral("the chat socket did not open in time"), QStringLiteral("on error stream"));
        if (m_socket)
            m_socket->abort();
        finishOpening(false);
    });
}

SocketServices::~SocketServices() {
    // A coroutine awaiting the opening must not wait for an object that is gone.
    finishOpening(false);
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

QUrl SocketServices::chatUrl(const QString& providerId) {
    const QString id = providerId.trimmed();
    if (id.isEmpty() || id == QLatin1String("null"))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("wss"));
    url.setAuthority(BuildConfig::current().chatHost);
    // The id is one path segment, whatever it holds.
    url.setPath(QStringLiteral("/websock/notewise/") + QString::fromLatin1(QUrl::toPercentEncoding(id)),
                QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

QCoro::Task<bool> SocketServices::initilaize(QString providerId) {
    const QUrl url = chatUrl(providerId);
    if (!url.isValid()) {
        toLog(QStringLiteral("no provider id or chat host"), QStringLiteral("on error stream"));
        co_return false;
    }
    close();
    m_socket = std::make_unique<QWebSocket>();
    m_socket->setSslConfiguration(TlsTrust::configuration());
    m_wasOpen = false;
    QWebSocket* socket = m_socket.get();
    connect(socket, &QWebSocket::connected, this, [this] {
        m_wasOpen = true;
        finishOpening(true);
    });
    connect(socket, &QWebSocket::disconnected, this, [this] {
        toLog(QStringLiteral("WebSocket connection closed"));
        finishOpening(false);
        if (m_wasOpen) {
            m_wasOpen = false;
            emit closed();
        }
    });
    connect(socket, &QWebSocket::textMessageReceived, this, &SocketServices::frameReceived);
    // Qt 6.4 names the signal "error", like the getter.
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError) {
                toLog(socket->errorString(), QStringLiteral("on error stream"));
                emit errorOccurred(socket->errorString());
                // A failed opening may end without a disconnection.
                if (!m_wasOpen)
                    finishOpening(false);
            });
    connect(socket, &QWebSocket::sslErrors, this, [](const QList<QSslError>& errors) {
        // Logged only: the connection is refused by the checks, which stay on.
        for (const QSslError& error : errors)
            toLog(error.errorString(), QStringLiteral("on error stream"));
    });

    QPointer self(this);
    m_opening = true;
    m_openLimit.start(Delays::scaled(kOpenLimit));
    socket->open(url);
    const bool open = co_await Opening{this};
    if (!self)
        co_return false;
    co_return open&& isOpen();
}

bool SocketServices::isOpen() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool SocketServices::send(const QString& text) {
    if (!isOpen())
        return false;
    return m_socket->sendTextMessage(text) > 0 || text.isEmpty();
}

void SocketServices::close() {
    finishOpening(false);
    if (!m_socket)
        return;
    std::unique_ptr<QWebSocket> socket = std::move(m_socket);
    socket->disconnect(this);
    const bool wasOpen = m_wasOpen;
    m_wasOpen = false;
    // The closing handshake needs the socket a little longer; it goes once the peer has answered, or
    // is cut off after a grace period. Never deleted here: close() may run inside one of its signals.
    QWebSocket* closing = socket.release();
    connect(closing, &QWebSocket::disconnected, closing, &QObject::deleteLater);
    QTimer::singleShot(kCloseGrace, closing, [closing] {
        closing->abort();
        closing->deleteLater();
    });
    closing->close();
    if (wasOpen)
        emit closed();
}

void SocketServices::finishOpening(bool open) {
    if (!m_opening)
        return;
    m_opening = false;
    m_openOutcome = open;
    m_openLimit.stop();
    if (std::coroutine_handle<> waiter = std::exchange(m_openWaiter, {}))
        waiter.resume();
}
