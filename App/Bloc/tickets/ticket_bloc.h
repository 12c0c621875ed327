#pragma once

#include "Bloc/bloc.h"
#include "Models/ticket.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <variant>

class ApiServices;

// The feedback controller has states named the same; these are TicketBloc's own.
namespace ticket {

struct TicketEvent {};
// Reload the provider's tickets.
struct FecthTicket : TicketEvent {};

struct LoadingState {};
struct LoadedState {
    QList<Ticket> tickets; // in the server's order
};
using TicketState = std::variant<LoadingState, LoadedState>;

} // namespace ticket

// The ticket list's controller: every reload passes through LoadingState. Only the newest reload's
// answer is shown, so a slow earlier answer never replaces a newer list.
class TicketBloc : public Bloc<ticket::TicketState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketBloc)
public:
    explicit TicketBloc(ApiServices& api, QObject* parent = nullptr);

private:
    QCoro::Task<> fecthTicket();

    ApiServices& m_api;
    quint64 m_latest = 0;
};
