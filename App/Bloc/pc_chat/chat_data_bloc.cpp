/*
 * Runs the support chat. fetch() resolves the scribe's id and name, loads the stored history
 * sorted by date, opens a SocketServices connection for the provider and emits ChatDataLoaded.
 * Live frames go through receive(), which keeps only messages between this provider and this
 * scribe and inserts them into m_messages in date order. send() writes a frame with receiver and
 * msg. After each await fetch stops if the bloc was destroyed or closed, and closing the bloc
 * closes the socket.
 */
#include "Bloc/pc_chat/chat_data_bloc.h"

#include "Models/ordered_json.h"
#include "Services/api_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Services/socket_services.h"
#include "Utils/chat_listener.h"
#include "Utils/logging.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Strict less-than: with stable_sort and upper_bound, messages of equal date keep their arrival
// order, and a new one goes after them.
bool byDate(const SupportModel& a, const SupportModel& b) {
    return a.date < b.date;
}

} // namespace

ChatDataBloc::ChatDataBloc(QObject* parent)
    : Bloc<ChatDataState>(ChatDataLoading{}, parent)
    , m_api(getIt<ApiServices>())
    , m_session(getIt<LocalDatas>())
    , m_listener(getIt<ChatListener>()) {
    on<chat::FecthConversations>([this](chat::FecthConversations) { return fetch(); });
    on<chat::SendMessage>([this](chat::SendMessage event) { send(event); });
    // m_socket is a QPointer, so a socket already deleted is not touched here.
    connect(this, &BlocBase::closed, this, [this] {
        if (m_socket)
            m_socket->close();
    });
}

ChatDataBloc::~ChatDataBloc() = default;

QCoro::Task<> ChatDataBloc::fetch() {
    QPointer self(this);
    const std::optional<qint64> scribeId = co_await m_api.getConvID();
    if (!self || isClosed())
        co_return;
    const std::optional<std::pair<QString, std::optional<QString>>> nameAndPicture =
        co_await m_api.getScribeNameAndProfile();
    if (!self || isClosed())
        co_return;

    // A missing userInfo yields an empty id, which ends in ChatDataError.
    const QString providerId = m_session.userInfo ? m_session.userInfo->provider_id.trimmed() : QString();
    // Without the provider's own id the socket's address would end in "null".
    if (!scribeId || providerId.isEmpty() || providerId == QLatin1String("null")) {
        // Reached when no scribe id came back, or the provider id is empty or the text "null".
        emitState(ChatDataError{});
        co_return;
    }
    ScribeData scribe;
    scribe.scribeUserId = *scribeId;
    // A failed name request and a blank name both fall back to "Scribe".
    scribe.scribeName = nameAndPicture ? nameAndPicture->first : QStringLiteral("Scribe");
    if (scribe.scribeName.trimmed().isEmpty())
        scribe.scribeName = QStringLiteral("Scribe");
    if (nameAndPicture && nameAndPicture->second && !nameAndPicture->second->trimmed().isEmpty())
        scribe.profileUrl = nameAndPicture->second;
    m_providerId = providerId;
    m_scribeId = QString::number(*scribeId);

    QList<SupportModel> history = co_await m_api.getSupportChat(m_scribeId);
    if (!self || isClosed())
        co_return;
    // Stable, so messages the server sent with the same date keep its order.
    std::stable_sort(history.begin(), history.end(), byDate);
    m_messages = std::move(history);

    // A socket from an earlier fetch is scheduled for deletion before a new one replaces it.
    if (m_socket)
        m_socket->deleteLater();
    m_socket = new SocketServices(this);
    const bool open = co_await m_socket->initilaize(providerId);
    if (!self || isClosed())
        co_return;
    if (!open) {
        // Listening is not started, so this bloc receives no frames.
        emitState(ChatDataConnectFailed{kConnectFailedText});
        co_return;
    }
    // Emitted before startListening, so the close handler already finds a Loaded state to mark as
    // disconnected.
    emitState(ChatDataLoaded{scribe, true});
    noteSeen();
    startListening();
}

void ChatDataBloc::startListening() {
    toLog(QStringLiteral("listening started"));
    if (!m_socket)
        return;
    connect(m_socket, &SocketServices::frameReceived, this, &ChatDataBloc::receive);
    connect(m_socket, &SocketServices::errorOccurred, this,
            [](const QString& text) { toLog(text, QStringLiteral("on error stream")); });
    connect(m_socket, &SocketServices::closed, this, [this] {
        toLog(QStringLiteral("WebSocket connection closed"));
        // A close keeps the scribe and sets connected to false; before Loaded it changes nothing.
        if (const auto* loaded = std::get_if<ChatDataLoaded>(&state()))
            emitState(ChatDataLoaded{loaded->scribe, false});
    });
}

void ChatDataBloc::receive(const QString& frame) {
    // Messages may carry patient details: only their size is logged.
    toLog(QString::number(frame.size()) + QStringLiteral(" characters"), QStringLiteral("Message recieved"));
    // Unparsable text gives an empty object, so `msg` is not an object and the frame is logged and
    // dropped.
    const QJsonDocument document = QJsonDocument::fromJson(frame.toUtf8());
    const QJsonValue msg = document.object().value(QLatin1StringView("msg"));
    if (!msg.isObject()) {
        toLog(QStringLiteral("a frame without a message object"), QStringLiteral("on error stream"));
        return;
    }
    QString error;
    const std::optional<SupportModel> message = SupportModel::fromStreamJson(msg.toObject(), &error);
    if (!message) {
        toLog(error, QStringLiteral("on error stream"));
        return;
    }
    // With provider "12" and scribe "34", 12→34 and 34→12 are kept; 12→56 is dropped.
    const bool fromProvider = message->sender == m_providerId && message->receiver == m_scribeId;
    const bool fromScribe = message->sender == m_scribeId && message->receiver == m_providerId;
    if (!fromProvider && !fromScribe) {
        toLog(QStringLiteral("a frame of another conversation"), QStringLiteral("on error stream"));
        return;
    }
    // Placed by date, so that a late frame lands among the messages of its time.
    const auto at = std::upper_bound(m_messages.begin(), m_messages.end(), *message, byDate);
    // upper_bound needs m_messages sorted by date, which the stable_sort and each insert keep
    // true.
    const int index = static_cast<int>(at - m_messages.begin());
    m_messages.insert(index, *message);
    emit messageInserted(index);
    // Only the new message can move what was seen: a burst of frames must not rescan the whole history
    // once per frame.
    m_listener.markSeen({*message}, m_scribeId, m_providerId);
}

// Only an exactly empty text is dropped; whitespace alone is still sent.
void ChatDataBloc::send(const chat::SendMessage& event) {
    if (event.message.isEmpty())
        return;
    // The server reads the two members in this order.
    OrderedJsonObject frame;
    frame.insert(QStringLiteral("receiver"), event.receiver);
    frame.insert(QStringLiteral("msg"), event.message);
    const QString text = QString::fromUtf8(frame.toJsonText());
    toLog(QString::number(text.size()) + QStringLiteral(" characters"), QStringLiteral("MEssage sent=>"));
    // Without a socket, or when send fails, no signal goes out and the typed text stays.
    if (m_socket && m_socket->send(text))
        emit messageHandedOver();
}

void ChatDataBloc::noteSeen() {
    m_listener.markSeen(m_messages, m_scribeId, m_providerId);
}
