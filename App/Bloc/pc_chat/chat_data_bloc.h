#pragma once

#include "Bloc/bloc.h"
#include "Models/support_model.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <variant>

class ApiServices;
class ChatListener;
class LocalDatas;
class SocketServices;

namespace chat {

// Resolve the scribe, load the history, open the socket.
struct FecthConversations {};
// One typed message for the scribe (`receiver`, the scribe's user id in decimal).
struct SendMessage {
    QString message;
    QString receiver;
};

} // namespace chat

struct ChatDataLoading {};
// No scribe is assigned, or the session has no provider id.
struct ChatDataError {};
// The socket did not open; reopening the panel tries again.
struct ChatDataConnectFailed {
    QString message;
};
// The conversation is shown; the messages themselves are held by the controller.
struct ChatDataLoaded {
    ScribeData scribe;
    bool connected = true;
};

using ChatDataState = std::variant<ChatDataLoading, ChatDataError, ChatDataConnectFailed, ChatDataLoaded>;

// The chat panel's controller: one per opening of the panel, with one history fetch and one WebSocket.
// It holds the conversation (history and accepted live messages, oldest first), so that a rebuild of the
// panel keeps it.
class ChatDataBloc : public Bloc<ChatDataState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatDataBloc)
public:
    static inline const QString kConnectFailedText =
        QStringLiteral("The chat could not connect. Close it and open it again to retry.");

    explicit ChatDataBloc(QObject* parent = nullptr);
    ~ChatDataBloc() override;

    const QList<SupportModel>& messages() const { return m_messages; }
    // The provider's own id as the session holds it.
    QString providerId() const { return m_providerId; }

signals:
    // A live message was put at `index` of messages().
    void messageInserted(int index);
    // A SendMessage was handed to the open socket: the typed text may go.
    void messageHandedOver();

private:
    QCoro::Task<> fetch();
    void send(const chat::SendMessage& event);
    void startListening();
    void receive(const QString& frame);
    void noteSeen();

    ApiServices& m_api;
    LocalDatas& m_session;
    ChatListener& m_listener;
    QPointer<SocketServices> m_socket;
    QList<SupportModel> m_messages;
    QString m_providerId;
    QString m_scribeId;
};
