/*
 * Serves the chat's WebSocket on a loopback port of its own and answers the history action from an
 * in-memory conversation. The Listener turns each TCP connection into a QSslSocket and starts TLS
 * when a certificate loaded. readUpgrade peeks at the HTTP upgrade request, records its path, then
 * refuses it, holds it unanswered or hands it to a QWebSocketServer. Each accepted socket is
 * tagged with the provider id from its path. A provider's message to the scribe is stored, echoed
 * to that provider and, when an answer is set, answered after a delay.
 */
#include "stand_in_chat.h"

#include "stand_in_server.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <utility>

namespace {

const QByteArray kChatPathPrefix = "/websock/notewise/";

QString isoDate(const QDateTime& date) {
    return date.toUTC().toString(Qt::ISODate);
}

// Example: 403 gives "HTTP/1.1 403 Forbidden" with an empty body; any status other than 403 and
// 404 gets the reason "Refused".
QByteArray refusal(int status) {
    const QByteArray reason = status == 404 ? "Not Found" : status == 403 ? "Forbidden" : "Refused";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// The provider id of "/websock/notewise/<id>"; empty for another path or a missing id.
QString providerOfPath(const QByteArray& path) {
    // Decoding comes before the slash check, so an id part "a%2Fb" is refused too, while "a%20b"
    // gives "a b". An empty or "null" id gives empty, which readUpgrade answers with 404 unless a
    // refusal status is set.
    if (!path.startsWith(kChatPathPrefix))
        return {};
    const QString id = QUrl::fromPercentEncoding(path.mid(kChatPathPrefix.size()));
    return id.isEmpty() || id == QLatin1String("null") || id.contains(QLatin1Char('/')) ? QString() : id;
}

} // namespace

// Takes each TCP connection, wraps it in TLS when there is a certificate, and hands it over.
class StandInChat::Listener final : public QTcpServer {
public:
    explicit Listener(StandInChat* owner)
        : m_owner(owner) {}

protected:
    // A socket that cannot take the descriptor is deleted and the connection dropped; the others
    // are parented to the chat.
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(m_owner);
        if (!socket->setSocketDescriptor(descriptor)) {
            socket->deleteLater();
            return;
        }
        m_owner->takeConnection(socket);
    }

private:
    StandInChat* m_owner;
};

StandInChat::StandInChat(StandInServer& server)
    : QObject(&server)
    , m_listener(std::make_unique<Listener>(this))
    , m_sockets(QStringLiteral("notewise-stand-in"), QWebSocketServer::NonSecureMode) {
    setObjectName(QStringLiteral("standInChat"));
    // The key is read as EC, the type generate writes; if either file fails to open, m_tls stays
    // empty and the port serves plain TCP. The WebSocket server runs non-secure because TLS is
    // already handled on the QSslSocket.
    if (const std::optional<StandInCertificate> certificate = server.certificate()) {
        QFile certFile(certificate->certificateFile);
        QFile keyFile(certificate->keyFile);
        if (certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly)) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
            tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
            tls.setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
            m_tls = tls;
        }
    }
    connect(&m_sockets, &QWebSocketServer::newConnection, this, &StandInChat::accept);

    const QDateTime now = QDateTime::currentDateTime();
    // The seeded messages lie a day and five minutes, a day, and half an hour before construction;
    // their empty provider shows them to every provider.
    m_history = {
        {false, {}, QStringLiteral("Good morning! I'm your scribe today."), now.addSecs(-60 * (24 * 60 + 5)), 1},
        {true, {}, QStringLiteral("Thanks, the first visits are in the list."), now.addSecs(-60 * 24 * 60), 1},
        {false, {}, QStringLiteral("The note for the 9:00 visit is ready for review."), now.addSecs(-60 * 30), 1},
    };

    // The picture of a scribe who has none.
    server.setStaticFile(QStringLiteral("/NotewiseAiNotes/assets/img/account-icon.jfif"),
                         QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                                           "<circle cx=\"12\" cy=\"12\" r=\"12\" fill=\"#9e9e9e\"/>"
                                           "<circle cx=\"12\" cy=\"9\" r=\"4\" fill=\"#ffffff\"/>"
                                           "<path d=\"M4 20c1.5-4 4.5-5 8-5s6.5 1 8 5\" fill=\"#ffffff\"/></svg>"),
                         QByteArrayLiteral("image/svg+xml"));
    // Reads m_history when called, so setHistory and later messages show in the answer.
    server.addChatAction(QStringLiteral("getConversation"), [this](const StandInRequest& request) {
        return StandInReply::raw(
            historyAnswer(request.field(QStringLiteral("sender")), request.field(QStringLiteral("receiver"))),
            "application/json");
    });
}

// abort drops each open WebSocket without a closing handshake.
StandInChat::~StandInChat() {
    for (const QPointer<QWebSocket>& socket : std::as_const(m_open))
        if (socket)
            socket->abort();
}

// Port 0 lets the system pick one, which serverPort() then reports.
quint16 StandInChat::listen(quint16 port) {
    if (!m_listener->listen(QHostAddress::LocalHost, port))
        return 0;
    return m_listener->serverPort();
}

quint16 StandInChat::port() const {
    return m_listener->serverPort();
}

QString StandInChat::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

// Example: count 4 gives messages 1 to 4, dated 3, 2, 1 and 0 minutes before `newest`. Only index
// 1 (then 4, 7, …) is the provider's, so message 2 comes from the provider.
QList<StandInChat::Message> StandInChat::longHistory(int count, const QDateTime& newest) {
    QList<Message> messages;
    messages.reserve(count);
    for (int i = 0; i < count; ++i) {
        const bool fromProvider = i % 3 == 1;
        messages.append(Message{fromProvider,
                                {},
                                QStringLiteral("Message %1 of the conversation about the day's visits.").arg(i + 1),
                                newest.addSecs(-60LL * (count - 1 - i)),
                                1});
    }
    return messages;
}

QString StandInChat::frameFor(const QString& sender, const QString& receiver, const QString& text,
                              const QDateTime& date) {
    const QJsonObject msg{{QStringLiteral("sender_id"), sender},
                          {QStringLiteral("receiver_id"), receiver},
                          {QStringLiteral("message"), text},
                          {QStringLiteral("date"), isoDate(date)}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("msg"), msg}}).toJson(QJsonDocument::Compact));
}

// An invalid date means now; the message is stored with isRead 0 under `provider` and sent only to
// sockets tagged with that provider.
void StandInChat::scribeWrites(const QString& provider, const QString& text, const QDateTime& date) {
    const QDateTime when = date.isValid() ? date : QDateTime::currentDateTime();
    m_history.append(Message{false, provider, text, when, 0});
    sendToProvider(provider, frameFor(QString::fromLatin1(kScribeId), provider, text, when));
}

void StandInChat::sendFrame(const QString& frame) {
    for (const QPointer<QWebSocket>& socket : std::as_const(m_open))
        if (socket)
            socket->sendTextMessage(frame);
}

// Iterates a copy because the disconnected handler removes sockets from m_open.
void StandInChat::closeConnections() {
    const QList<QPointer<QWebSocket>> open = m_open;
    for (const QPointer<QWebSocket>& socket : open)
        if (socket)
            socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("closed by the stand-in"));
}

int StandInChat::openConnections() const {
    int count = 0;
    for (const QPointer<QWebSocket>& socket : m_open)
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            ++count;
    return count;
}

// readyRead starts the upgrade check, after the TLS handshake when TLS is on; a socket that
// disconnects deletes itself.
void StandInChat::takeConnection(QSslSocket* socket) {
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { readUpgrade(socket); });
    if (m_tls) {
        socket->setSslConfiguration(*m_tls);
        socket->startServerEncryption();
    }
}

void StandInChat::readUpgrade(QSslSocket* socket) {
    // Read without taking: the WebSocket server reads the same request again.
    socket->startTransaction();
    const QByteArray head = socket->readAll();
    socket->rollbackTransaction();
    // Until the blank line ending the headers arrives nothing is decided, and the next readyRead
    // reads the whole buffer again.
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // The path is the request line's second word; a short line gives an empty path and so a 404.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray path = requestLine.size() >= 2 ? requestLine.at(1) : QByteArray();
    m_upgradePaths.append(QString::fromLatin1(path));
    emit upgradeRequested(QString::fromLatin1(path));

    // Cutting this object's links, readyRead included, makes the decision below happen once per
    // connection; the self-deleting link on disconnect remains.
    socket->disconnect(this);
    if (m_silent) {
        m_waiting.append(socket);
        return;
    }
    // Example: after refuseUpgrades(403) every path gets 403; with 0, a path without a provider
    // gets 404 and a good one goes on.
    const int status = m_refuseStatus != 0 ? m_refuseStatus : providerOfPath(path).isEmpty() ? 404 : 0;
    if (status != 0) {
        socket->write(refusal(status));
        socket->disconnectFromHost();
        return;
    }
    // The WebSocket objects own their sockets from here.
    socket->setParent(nullptr);
    // This also cuts the deleteLater link, leaving the socket's lifetime to the WebSocket server.
    socket->disconnect();
    m_sockets.handleConnection(socket);
}

// Each new WebSocket is reparented to the chat and tagged with its path's provider; on disconnect
// it leaves m_open and is deleted later.
void StandInChat::accept() {
    while (m_sockets.hasPendingConnections()) {
        QWebSocket* socket = m_sockets.nextPendingConnection();
        socket->setParent(this);
        const QString provider = providerOfPath(socket->requestUrl().path(QUrl::FullyEncoded).toLatin1());
        socket->setProperty("provider", provider);
        m_open.append(socket);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& frame) { receive(socket, frame); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_open.removeAll(socket);
            socket->deleteLater();
            emit connectionClosed();
        });
        emit connectionOpened();
    }
}

void StandInChat::receive(QWebSocket* socket, const QString& frame) {
    m_received.append(frame);
    emit frameReceived(frame);
    // Every frame is recorded first; invalid JSON, a non-string "msg" or another receiver stops
    // there.
    const QJsonObject object = QJsonDocument::fromJson(frame.toUtf8()).object();
    const QString receiver = object.value(QLatin1StringView("receiver")).toString();
    const QJsonValue text = object.value(QLatin1StringView("msg"));
    const QString provider = socket->property("provider").toString();
    if (!text.isString() || receiver != QLatin1String(kScribeId))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    m_history.append(Message{true, provider, text.toString(), now, 1});
    sendToProvider(provider, frameFor(provider, receiver, text.toString(), now));
    if (!m_answer)
        return;
    // The answer is copied now, so changing it during the delay leaves this reply unchanged.
    const QString answer = *m_answer;
    QTimer::singleShot(m_answerDelay, this, [this, provider, answer] { scribeWrites(provider, answer); });
}

void StandInChat::sendToProvider(const QString& provider, const QString& frame) {
    for (const QPointer<QWebSocket>& socket : std::as_const(m_open))
        if (socket && socket->property("provider").toString() == provider)
            socket->sendTextMessage(frame);
}

// Only a request addressed to kScribeId with a sender lists messages; any other gets success with
// empty data. Messages with an empty provider or the sender's id are listed in stored order, with
// conversation_id counting from 1 and dates in local time.
QByteArray StandInChat::historyAnswer(const QString& sender, const QString& receiver) const {
    QJsonArray data;
    if (receiver == QLatin1String(kScribeId) && !sender.isEmpty()) {
        int conversation = 1;
        for (const Message& message : m_history) {
            if (!message.provider.isEmpty() && message.provider != sender)
                continue;
            data.append(QJsonObject{
                {QStringLiteral("sender"), message.fromProvider ? sender : QString::fromLatin1(kScribeId)},
                {QStringLiteral("receiver"), message.fromProvider ? QString::fromLatin1(kScribeId) : sender},
                {QStringLiteral("message"), message.text},
                {QStringLiteral("is_read"), message.isRead},
                {QStringLiteral("conversation_id"), conversation++},
                {QStringLiteral("date"), message.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            });
        }
    }
    const QJsonObject answer{{QStringLiteral("status"), QStringLiteral("success")},
                             {QStringLiteral("message"), QStringLiteral("Success")},
                             {QStringLiteral("data"), data}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// The chat is parented to the server, which deletes it; standInChat finds it again by its object
// name.
void installChatActions(StandInServer& server) {
    new StandInChat(server);
}

// Looks only at direct children; called before installChatActions, the assert fires in debug
// builds.
StandInChat& standInChat(StandInServer& server) {
    auto* chat = server.findChild<StandInChat*>(QStringLiteral("standInChat"), Qt::FindDirectChildrenOnly);
    Q_ASSERT(chat);
    return *chat;
}
