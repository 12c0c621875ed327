#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QWebSocketServer>

#include <chrono>
#include <memory>
#include <optional>

class QSslSocket;
class QWebSocket;
class StandInServer;

// The chat's WebSocket at "/websock/notewise/<provider id>", on a port of its own with the stand-in's
// TLS certificate, and the conversation the history action lists. The scribe echoes each message the
// provider sends, as the server does, and answers it. Knobs refuse the upgrade, leave it unanswered, close
// open connections and send any frame.
class StandInChat : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInChat)
public:
    static constexpr const char* kScribeId = "41";
    static constexpr const char* kScribeAnswer = "Thanks, I'm on it.";

    // One message of the conversation; an empty provider is every provider's.
    struct Message {
        bool fromProvider = false;
        QString provider;
        QString text;
        QDateTime date;
        int isRead = 1;
    };

    explicit StandInChat(StandInServer& server);
    ~StandInChat() override;

    // Listens on loopback with TLS when the server has a certificate; the bound port, 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const;
    // "127.0.0.1:<port>", as the build settings' chat host takes it.
    QString host() const;

    QList<Message> history() const { return m_history; }
    void setHistory(QList<Message> history) { m_history = std::move(history); }
    // The history answer with `count` messages, oldest first, for long conversations.
    static QList<Message> longHistory(int count, const QDateTime& newest);

    // The scribe's answer to every message; nothing: the scribe stays silent.
    void setScribeAnswer(std::optional<QString> answer) { m_answer = std::move(answer); }
    void setAnswerDelay(std::chrono::milliseconds delay) { m_answerDelay = delay; }
    // The scribe writes to the provider: kept in the history (unread) and sent to open connections.
    void scribeWrites(const QString& provider, const QString& text, const QDateTime& date = QDateTime());
    // Sends this text frame as it is to every open connection.
    void sendFrame(const QString& frame);
    // The frame the server sends for one message.
    static QString frameFor(const QString& sender, const QString& receiver, const QString& text, const QDateTime& date);

    // Refuses every upgrade with this HTTP status; 0 accepts again.
    void refuseUpgrades(int status) { m_refuseStatus = status; }
    // Takes connections and never answers their upgrade.
    void setSilent(bool silent) { m_silent = silent; }
    // The server closes every open connection.
    void closeConnections();

    // The path of every upgrade request, refused ones included, in order.
    QStringList upgradePaths() const { return m_upgradePaths; }
    // Every text frame the provider sent, in order.
    QStringList receivedFrames() const { return m_received; }
    int openConnections() const;

signals:
    void upgradeRequested(const QString& path);
    void connectionOpened();
    void frameReceived(const QString& frame);
    void connectionClosed();

private:
    class Listener;

    void takeConnection(QSslSocket* socket);
    void readUpgrade(QSslSocket* socket);
    void accept();
    void receive(QWebSocket* socket, const QString& frame);
    void sendToProvider(const QString& provider, const QString& frame);
    QByteArray historyAnswer(const QString& sender, const QString& receiver) const;

    std::unique_ptr<Listener> m_listener;
    QWebSocketServer m_sockets;
    std::optional<QSslConfiguration> m_tls;
    QList<QPointer<QWebSocket>> m_open;
    QList<QPointer<QSslSocket>> m_waiting;
    QList<Message> m_history;
    std::optional<QString> m_answer = QString::fromLatin1(kScribeAnswer);
    std::chrono::milliseconds m_answerDelay{0};
    int m_refuseStatus = 0;
    bool m_silent = false;
    QStringList m_upgradePaths;
    QStringList m_received;
    int m_conversation = 100;
};

// Adds the chat's socket and history to the server (after the home screen's actions, whose history it
// replaces); the socket listens once listen() is called.
void installChatActions(StandInServer& server);
StandInChat& standInChat(StandInServer& server);
