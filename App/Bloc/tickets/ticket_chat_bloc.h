#pragma once

#include "Bloc/bloc.h"
#include "Models/ticket.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class ApiServices;

struct TicketChatEvent {};
// Fetch the ticket's conversation again.
struct FecthTicketChat : TicketChatEvent {};
// Send a reply; once the server took it the conversation is fetched again a second later.
struct SendTicketReply : TicketChatEvent {
    QString message;
};

struct TicketChatState {
    enum class Reply {
        Idle,
        Sending,
        Sent,   // the server took it: the sheet closes and its field is cleared
        Failed, // the sheet stays with its text
    };
    bool loading = true;
    QList<TicketMessage> messages; // oldest first, as the server sends them
    Reply reply = Reply::Idle;
};

// One ticket's conversation and its replies. A ticket whose number is not a whole number cannot be
// asked for or answered: nothing is sent to the server for it.
class TicketChatBloc : public Bloc<TicketChatState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketChatBloc)
public:
    TicketChatBloc(ApiServices& api, Ticket ticket, QObject* parent = nullptr);

    const Ticket& ticket() const { return m_ticket; }
    // The ticket's number as the server takes it; nothing when `ticket_id` is not a whole number.
    static std::optional<qint64> ticketNumber(const Ticket& ticket);
    // Replying is offered for tickets that are not closed and have a number.
    static bool canReply(const Ticket& ticket);

private:
    QCoro::Task<> fecth();
    QCoro::Task<> sendReply(SendTicketReply event);

    ApiServices& m_api;
    Ticket m_ticket;
    quint64 m_latestFetch = 0;
};
