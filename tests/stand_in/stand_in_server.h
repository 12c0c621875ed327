#pragma once

#include "stand_in_certificate.h"
#include "stand_in_request.h"

#include <QHash>
#include <QHostAddress>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

// The address forms of the request protocol.
enum class StandInPath {
    Api,            // /NotewiseAiNotes/api/?actionVal=..&moduleVal=..
    ApiDoubleSlash, // /NotewiseAiNotes/api//?actionVal=..&moduleVal=..
    Chat,           // /NotewiseAiNotes/chat.php/?actionVal=.. (no module)
};

// What a handler answers.
struct StandInReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    StandInHeaders headers;

    static StandInReply json(const QJsonValue& value, int status = 200);
    // {"status": status, "message": message, "data": data}; a null message or an undefined data is
    // left out.
    static StandInReply envelope(const QString& status, const std::optional<QString>& message,
                                 const QJsonValue& data = QJsonValue(QJsonValue::Undefined));
    static StandInReply success(const QJsonValue& data = QJsonValue(QJsonValue::Undefined),
                                const QString& message = QStringLiteral("Success"));
    static StandInReply refusal(const std::optional<QString>& message);
    static StandInReply raw(const QByteArray& body, const QByteArray& contentType, int status = 200);
};

using StandInHandler = std::function<StandInReply(const StandInRequest&)>;

// A fault for the requests of one action (or one path outside the API). Applied in this order: delay,
// then dropped connection, endless body, status, malformed JSON.
struct StandInFault {
    std::chrono::milliseconds delay{0};
    bool dropConnection = false; // read the request, then close without answering
    bool endlessBody = false;    // headers and part of the body, then silence with the connection open
    int status = 0;              // answer with this status (and the handler's body)
    bool malformedJson = false;  // answer 200 with a body that is not JSON
    int times = -1;              // how many requests it applies to; -1 until cleared

    static StandInFault withStatus(int status, int times = -1);
    static StandInFault dropped(int times = -1);
    static StandInFault delayed(std::chrono::milliseconds delay);
};

// A local peer that speaks the server's request protocol, for tests (in-process, port 0) and the demo
// run. It records every request it receives; later areas add their actions with addAction.
class StandInServer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInServer)
public:
    explicit StandInServer(QObject* parent = nullptr);
    ~StandInServer() override;

    // Serves HTTPS with this certificate; call before listen().
    bool useTls(const StandInCertificate& certificate);
    // Generates a certificate into `folder` and serves HTTPS with it.
    bool useGeneratedTls(const QString& folder, QString* error = nullptr);
    bool isTls() const { return m_tls.has_value(); }
    // The certificate it serves; nothing without TLS.
    std::optional<StandInCertificate> certificate() const { return m_tls; }
    // The authority clients must trust; empty without TLS.
    QString caFile() const { return m_tls ? m_tls->caFile : QString(); }

    // Listens on loopback; answers the bound port, 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    // scheme, 127.0.0.1 and the port: the API server's address and the web site's at once.
    QUrl baseUrl() const;

    // Actions: `action` and `module` as the query names them. Requests to another address form of the
    // same action are not found, so a wrong form shows up in tests.
    void addAction(const QString& action, const QString& module, StandInHandler handler,
                   StandInPath path = StandInPath::Api);
    void addChatAction(const QString& action, StandInHandler handler);
    // A file served at `path` (GET), e.g. a profile image to download.
    void setStaticFile(const QString& path, const QByteArray& content, const QByteArray& contentType);
    // Files under the folder `prefix` ("/flags/"), each made by `handler` from its request; a static file
    // of the same path comes first.
    void setFileFolder(const QString& prefix, StandInHandler handler);

    // Faults by action name, or by path ("/", a static file) outside the API.
    void setFault(const QString& key, const StandInFault& fault);
    void clearFault(const QString& key);
    void clearFaults();

    // The gate: while `key` is held its requests are recorded (and requestHeld emitted) but not answered,
    // so a race is set up by events, not by timing. The answer is made when the request arrives, as a
    // server would before a slow way back, and only its sending waits; a fault applies at the release. A
    // request whose client gave up is released into nothing.
    void hold(const QString& key);
    int heldCount(const QString& key) const;
    // Answers the held request at `index` (0: the oldest) and keeps holding; false when there is none.
    bool release(const QString& key, int index = 0);
    // Answers every held request in arrival order and stops holding.
    void releaseAll(const QString& key);

    QList<StandInRequest> requests() const { return m_requests; }
    QList<StandInRequest> requestsFor(const QString& key) const;
    int countFor(const QString& key) const;
    std::optional<StandInRequest> lastRequestFor(const QString& key) const;
    void clearRequests() { m_requests.clear(); }
    // Keeps only the last `limit` requests (-1: all, 0: none), for long demo and benchmark runs.
    void setRecordLimit(int limit) { m_recordLimit = limit; }

    // The key faults and the record use for a request: its action, else its path.
    static QString keyOf(const StandInRequest& request);

signals:
    void requestReceived(const QString& key);
    // After requestReceived, for a request that the gate keeps waiting.
    void requestHeld(const QString& key);

private:
    class Http;
    friend class Http;

    struct Route {
        StandInPath path;
        QString module;
        StandInHandler handler;
    };

    struct Held {
        StandInRequest request;
        StandInReply reply;
        std::optional<StandInFault> fault;
        QPointer<QTcpSocket> socket;
    };

    void handle(StandInRequest request, QTcpSocket* socket);
    void respond(const StandInRequest& request, StandInReply reply, const std::optional<StandInFault>& fault,
                 QTcpSocket* socket);
    StandInReply answer(const StandInRequest& request) const;
    std::optional<StandInFault> takeFault(const QString& key);
    void record(const StandInRequest& request);
    static void write(QTcpSocket* socket, const StandInReply& reply, bool endless, bool head);

    std::unique_ptr<Http> m_http;
    std::optional<StandInCertificate> m_tls;
    quint16 m_port = 0;
    QHash<QString, Route> m_actions;
    QHash<QString, StandInReply> m_files;
    QHash<QString, StandInHandler> m_folders;
    QHash<QString, StandInFault> m_faults;
    QHash<QString, QList<Held>> m_held; // a key is held while it has an entry, even an empty one
    QList<StandInRequest> m_requests;
    int m_recordLimit = -1;
};
