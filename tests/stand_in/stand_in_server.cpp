#include "stand_in_server.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Action requests must arrive at exactly one of these paths; keyOf and answer compare against them
// as whole strings.
const QString kApiPath = QStringLiteral("/NotewiseAiNotes/api/");
const QString kApiDoubleSlashPath = QStringLiteral("/NotewiseAiNotes/api//");
const QString kChatPath = QStringLiteral("/NotewiseAiNotes/chat.php/");
// What an endless answer sends of its announced body before it falls silent.
constexpr qsizetype kEndlessAnnouncedExtra = 1 << 20;

QString pathOf(StandInPath path) {
    switch (path) {
    case StandInPath::Api:
        return kApiPath;
    case StandInPath::ApiDoubleSlash:
        return kApiDoubleSlashPath;
    case StandInPath::Chat:
        return kChatPath;
    }
    // Reached only for values outside the enum; the plain API path serves as the default.
    return kApiPath;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        // Statuses outside the table still get a reason phrase, so the status line stays well
        // formed.
        return "Status";
    }
}

QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

} // namespace

// Hands every parsed request, with its socket, to the stand-in, which writes the answer itself: the
// fault knobs need to stall or drop a connection, which the routing layer of Qt HttpServer cannot.
class StandInServer::Http final : public QAbstractHttpServer {
public:
    explicit Http(StandInServer* owner)
        : m_owner(owner) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        StandInRequest record;
        // Methods outside the listed ones are recorded as "OTHER".
        record.method = methodName(request.method());
        record.path = request.url().path(QUrl::FullyDecoded);
        record.query = request.url().query(QUrl::FullyEncoded);
        const QUrlQuery query(request.url());
        // The actionVal and moduleVal query items choose the handler, and actionVal also names the
        // key that tests and faults use.
        record.action = query.queryItemValue(QStringLiteral("actionVal"), QUrl::FullyDecoded);
        record.module = query.queryItemValue(QStringLiteral("moduleVal"), QUrl::FullyDecoded);
        record.headers = request.headers();
        record.body = request.body();
        record.decodeBody();
        m_owner->handle(std::move(record), socket);
        // Returning true tells the base server the request is handled; the answer is written to
        // the socket directly.
        return true;
    }

    void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override {
        // Answered as an error envelope with the refusal's default status, not as an HTTP 404.
        write(socket, StandInReply::refusal(QStringLiteral("Not found")), false, false);
    }

private:
    StandInServer* m_owner;
};

StandInReply StandInReply::json(const QJsonValue& value, int status) {
    // Any value other than an array is written as an object, so a string or number becomes an
    // empty object.
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return StandInReply{status, document.toJson(QJsonDocument::Compact), "application/json", {}};
}

StandInReply StandInReply::envelope(const QString& status, const std::optional<QString>& message,
                                    const QJsonValue& data) {
    // message is omitted when absent and data when undefined, so refusal yields just status and
    // message.
    QJsonObject object{{QStringLiteral("status"), status}};
    if (message)
        object.insert(QStringLiteral("message"), *message);
    if (!data.isUndefined())
        object.insert(QStringLiteral("data"), data);
    return json(object);
}

StandInReply StandInReply::success(const QJsonValue& data, const QString& message) {
    return envelope(QStringLiteral("success"), message, data);
}

StandInReply StandInReply::refusal(const std::optional<QString>& message) {
    return envelope(QStringLiteral("error"), message);
}

StandInReply StandInReply::raw(const QByteArray& body, const QByteArray& contentType, int status) {
    return StandInReply{status, body, contentType, {}};
}

StandInFault StandInFault::withStatus(int status, int times) {
    StandInFault fault;
    fault.status = status;
    fault.times = times;
    return fault;
}

StandInFault StandInFault::dropped(int times) {
    StandInFault fault;
    fault.dropConnection = true;
    fault.times = times;
    return fault;
}

StandInFault StandInFault::delayed(std::chrono::milliseconds delay) {
    StandInFault fault;
    fault.delay = delay;
    return fault;
}

StandInServer::StandInServer(QObject* parent)
    : QObject(parent)
    , m_http(std::make_unique<Http>(this)) {
    // The public web site's root: the connectivity probe only looks at the status.
    setStaticFile(QStringLiteral("/"), QByteArrayLiteral("<html><body>Notewise</body></html>"),
                  QByteArrayLiteral("text/html"));
}

StandInServer::~StandInServer() = default;

bool StandInServer::useTls(const StandInCertificate& certificate) {
    QFile certFile(certificate.certificateFile);
    QFile keyFile(certificate.keyFile);
    // Both files must open and parse; on failure the server stays as it was and m_tls is left
    // unchanged.
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    const QSslCertificate cert(&certFile, QSsl::Pem);
    // The key is read as an EC key in PEM form; other key types do not load here.
    const QSslKey key(&keyFile, QSsl::Ec, QSsl::Pem);
    if (cert.isNull() || key.isNull())
        return false;
    m_http->sslSetup(cert, key);
    m_tls = certificate;
    return true;
}

bool StandInServer::useGeneratedTls(const QString& folder, QString* error) {
    const std::optional<StandInCertificate> certificate = StandInCertificate::generate(folder, error);
    return certificate && useTls(*certificate);
}

quint16 StandInServer::listen(quint16 port) {
    // Bound to the loopback address only; port 0 lets the system choose, and the chosen port is
    // returned, or 0 when listening fails.
    m_port = m_http->listen(QHostAddress::LocalHost, port);
    return m_port;
}

QUrl StandInServer::baseUrl() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(isTls() ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(m_port));
}

void StandInServer::addAction(const QString& action, const QString& module, StandInHandler handler, StandInPath path) {
    // Routes are keyed by action name alone, so registering the same action again replaces the
    // earlier handler; the install order in the sample data relies on this.
    m_actions.insert(action, Route{path, module, std::move(handler)});
}

void StandInServer::addChatAction(const QString& action, StandInHandler handler) {
    // Chat actions carry no module; answer skips the module comparison for them.
    m_actions.insert(action, Route{StandInPath::Chat, QString(), std::move(handler)});
}

void StandInServer::setStaticFile(const QString& path, const QByteArray& content, const QByteArray& contentType) {
    // Static files match the whole path exactly and answer only requests without an actionVal.
    m_files.insert(path, StandInReply::raw(content, contentType));
}

void StandInServer::setFileFolder(const QString& prefix, StandInHandler handler) {
    m_folders.insert(prefix, std::move(handler));
}

void StandInServer::setFault(const QString& key, const StandInFault& fault) {
    m_faults.insert(key, fault);
}

void StandInServer::clearFault(const QString& key) {
    m_faults.remove(key);
}

void StandInServer::clearFaults() {
    m_faults.clear();
}

QList<StandInRequest> StandInServer::requestsFor(const QString& key) const {
    QList<StandInRequest> matching;
    for (const StandInRequest& request : m_requests)
        if (keyOf(request) == key)
            matching.append(request);
    return matching;
}

int StandInServer::countFor(const QString& key) const {
    int count = 0;
    for (const StandInRequest& request : m_requests)
        if (keyOf(request) == key)
            ++count;
    return count;
}

std::optional<StandInRequest> StandInServer::lastRequestFor(const QString& key) const {
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it)
        if (keyOf(*it) == key)
            return *it;
    return std::nullopt;
}

QString StandInServer::keyOf(const StandInRequest& request) {
    const bool underProtocol =
        request.path == kApiPath || request.path == kApiDoubleSlashPath || request.path == kChatPath;
    // Protocol requests are keyed by their action and anything else by its path, so a static
    // file's key is its path.
    return underProtocol && !request.action.isEmpty() ? request.action : request.path;
}

std::optional<StandInFault> StandInServer::takeFault(const QString& key) {
    const auto it = m_faults.find(key);
    if (it == m_faults.end())
        return std::nullopt;
    const StandInFault fault = *it;
    // A positive count goes down with each request and removes the fault at zero; a count of zero
    // or below keeps the fault until it is cleared. For example withStatus(500, 2) affects exactly
    // the next two requests.
    if (it->times > 0 && --it->times == 0)
        m_faults.erase(it);
    return fault;
}

void StandInServer::record(const StandInRequest& request) {
    // A limit of 0 records nothing, a negative limit keeps everything, and a positive one keeps
    // only the newest requests.
    if (m_recordLimit != 0) {
        m_requests.append(request);
        if (m_recordLimit > 0 && m_requests.size() > m_recordLimit)
            m_requests.remove(0, m_requests.size() - m_recordLimit);
    }
}

StandInReply StandInServer::answer(const StandInRequest& request) const {
    const auto action = m_actions.constFind(request.action);
    // An action needs the right path and, except for chat, the right module; otherwise it falls
    // through to the 404.
    if (!request.action.isEmpty() && action != m_actions.cend()) {
        const bool chat = action->path == StandInPath::Chat;
        if (request.path == pathOf(action->path) && (chat || request.module == action->module))
            return action->handler(request);
    }
    // Requests naming an action never fall back to files, so an unknown action always answers 404.
    if (request.action.isEmpty()) {
        const auto file = m_files.constFind(request.path);
        if (file != m_files.cend())
            return *file;
        for (auto folder = m_folders.cbegin(); folder != m_folders.cend(); ++folder)
            if (request.path.startsWith(folder.key()))
                return folder.value()(request);
    }
    StandInReply notFound = StandInReply::refusal(QStringLiteral("Not found"));
    // The body stays an error envelope; only the status becomes 404.
    notFound.status = 404;
    return notFound;
}

void StandInServer::hold(const QString& key) {
    // An existing hold keeps its queued requests; holding twice does not clear them.
    if (!m_held.contains(key))
        m_held.insert(key, {});
}

int StandInServer::heldCount(const QString& key) const {
    const auto it = m_held.constFind(key);
    return it == m_held.cend() ? 0 : static_cast<int>(it->size());
}

bool StandInServer::release(const QString& key, int index) {
    const auto it = m_held.find(key);
    // An index out of range, or a key that is not held, answers false and sends nothing.
    if (it == m_held.end() || index < 0 || index >= it->size())
        return false;
    // The key stays held, so later requests keep queuing until releaseAll.
    const Held held = it->takeAt(index);
    // A socket that is gone by now gets no answer, but the entry still counts as released.
    if (held.socket)
        respond(held.request, held.reply, held.fault, held.socket);
    return true;
}

void StandInServer::releaseAll(const QString& key) {
    // Taking the key ends the hold, so requests arriving afterwards are answered at once again.
    const QList<Held> held = m_held.take(key);
    for (const Held& entry : held)
        if (entry.socket)
            respond(entry.request, entry.reply, entry.fault, entry.socket);
}

void StandInServer::handle(StandInRequest request, QTcpSocket* socket) {
    const QString key = keyOf(request);
    // The fault is taken before the hold check, so a held request uses up one count of its fault
    // at arrival.
    const std::optional<StandInFault> fault = takeFault(key);
    record(request);
    emit requestReceived(key);

    // The reply is computed now, so state changed while the request is held does not alter what it
    // receives.
    StandInReply reply = answer(request);
    const auto held = m_held.find(key);
    if (held != m_held.end()) {
        held->append(Held{std::move(request), std::move(reply), fault, socket});
        emit requestHeld(key);
        return;
    }
    respond(request, std::move(reply), fault, socket);
}

void StandInServer::respond(const StandInRequest& request, StandInReply reply, const std::optional<StandInFault>& fault,
                            QTcpSocket* socket) {
    bool endless = false;
    if (fault) {
        // Dropping aborts the socket after the fault's delay and sends nothing, whatever the other
        // fault settings.
        if (fault->dropConnection) {
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(fault->delay, this, [guard] {
                if (guard)
                    guard->abort();
            });
            return;
        }
        endless = fault->endlessBody;
        if (fault->status != 0)
            reply.status = fault->status;
        // The truncated body replaces the reply and forces status 200 even when the fault also set
        // a status.
        if (fault->malformedJson) {
            reply.status = 200;
            reply.body = QByteArrayLiteral("{\"status\": \"success\", \"data\": [");
            reply.contentType = "application/json";
        }
    }
    const bool head = request.method == "HEAD";
    // Without a delay the answer is written synchronously, before handle returns.
    if (!fault || fault->delay.count() == 0) {
        write(socket, reply, endless, head);
        return;
    }
    // The guard lets a socket closed during the delay be skipped instead of written to.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(fault->delay, this, [guard, reply, endless, head] {
        if (guard)
            write(guard, reply, endless, head);
    });
}

void StandInServer::write(QTcpSocket* socket, const StandInReply& reply, bool endless, bool head) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    // For HEAD the length of the body that would have been sent is still announced, but no body
    // follows.
    const qsizetype announced = reply.body.size() + (endless ? kEndlessAnnouncedExtra : 0);
    out += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    // Extra headers come after Content-Type and Content-Length, in the reply's order.
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    if (!head)
        out += reply.body;
    socket->write(out);
}
