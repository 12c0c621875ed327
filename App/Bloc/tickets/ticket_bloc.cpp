/*
 * Each FecthTicket shows Loading and fetches the tickets. The request number and the QPointer drop
 * answers meant for a destroyed bloc or an older reload: if reload 1 answers after reload 2 began,
 * its list is ignored.
 */
#include "Bloc/tickets/ticket_bloc.h"

#include "Services/api_services.h"

#include <QPointer>

TicketBloc::TicketBloc(ApiServices& api, QObject* parent)
    : Bloc<ticket::TicketState>(ticket::LoadingState{}, parent)
    , m_api(api) {
    on<ticket::FecthTicket>([this](ticket::FecthTicket) { return fecthTicket(); });
}

QCoro::Task<> TicketBloc::fecthTicket() {
    QPointer<TicketBloc> self(this);
    const quint64 request = ++m_latest;
    emitState(ticket::LoadingState{});
    QList<Ticket> tickets = co_await m_api.getTickets();
    if (!self || request != m_latest)
        co_return;
    emitState(ticket::LoadedState{std::move(tickets)});
}
