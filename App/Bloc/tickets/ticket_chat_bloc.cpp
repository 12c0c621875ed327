/*
 * Keeps one ticket's conversation and reply status in a single state struct, changed by copying
 * the current state, editing one field and emitting it. Fetches are numbered so that only the
 * newest answer lands. The state is read again after each wait, so a fetch does not overwrite a
 * reply status set meanwhile, and a reply does not overwrite messages. A reply the server took is
 * followed by a fetch one second later.
 */
#include "Bloc/tickets/ticket_chat_bloc.h"

#include "Models/json_read.h"
#include "Services/api_services.h"
#include "Utils/delays.h"

#include <QPointer>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// The server lists a reply only a moment after it took it.
constexpr auto kRefetchAfterReply = 1s;

} // namespace

TicketChatBloc::TicketChatBloc(ApiServices& api, Ticket ticket, QObject* parent)
    : Bloc<TicketChatState>(TicketChatState{}, parent)
    , m_api(api)
    , m_ticket(std::move(ticket)) {
    on<FecthTicketChat>([this](FecthTicketChat) { return fecth(); });
    on<SendTicketReply>([this](SendTicketReply event) { return sendReply(std::move(event)); });
}

std::optional<qint64> TicketChatBloc::ticketNumber(const Ticket& ticket) {
    const QString& id = ticket.ticket_id;
    // Digits only: "12abc", " 12" or "+12" would name some other ticket, or none.
    if (id.isEmpty() || !std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return parseWholeNumber(id);
}

bool TicketChatBloc::canReply(const Ticket& ticket) {
    // The status is compared without regard to case: "Closed" and "CLOSED" both block replies.
    return ticket.ticket_status.toLower() != QLatin1String("closed") && ticketNumber(ticket).has_value();
}

QCoro::Task<> TicketChatBloc::fecth() {
    QPointer<TicketChatBloc> self(this);
    TicketChatState next = state();
    const std::optional<qint64> number = ticketNumber(m_ticket);
    // With no number, nothing is requested: loading ends and the list is emptied.
    if (!number) {
        next.loading = false;
        next.messages.clear();
        emitState(std::move(next));
        co_return;
    }
    const quint64 request = ++m_latestFetch;
    next.loading = true;
    emitState(next);
    QList<TicketMessage> messages = co_await m_api.getTicketChat(*number);
    if (!self || request != m_latestFetch)
        co_return;
    // The state is read again so that a reply status set by a send during the wait survives.
    next = state();
    next.loading = false;
    next.messages = std::move(messages);
    emitState(std::move(next));
}

QCoro::Task<> TicketChatBloc::sendReply(SendTicketReply event) {
    QPointer<TicketChatBloc> self(this);
    // A second reply while one is sending is ignored, as is a reply to a closed ticket or one with
    // no number. This check is what guarantees that the number exists for the dereference below.
    if (!canReply(m_ticket) || state().reply == TicketChatState::Reply::Sending)
        co_return;
    TicketChatState next = state();
    next.reply = TicketChatState::Reply::Sending;
    emitState(next);
    const bool sent = co_await m_api.sendTicketReply(std::move(event.message), *ticketNumber(m_ticket));
    if (!self)
        co_return;
    next = state();
    next.reply = sent ? TicketChatState::Reply::Sent : TicketChatState::Reply::Failed;
    emitState(std::move(next));
    if (!sent)
        co_return;
    co_await Delays::wait(kRefetchAfterReply);
    // A bloc destroyed or closed during the pause starts no fetch.
    if (!self || isClosed())
        co_return;
    co_await fecth();
}
