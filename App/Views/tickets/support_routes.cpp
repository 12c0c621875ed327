/*
 * Builds the page for a support route name, or returns nullptr for any other name. Each branch
 * creates the controller from the registered services and hands it to the page, which takes it as
 * its child. It then adds the first fetch event only after the page exists, so pages that connect
 * to stateChanged in their constructor see every state the load produces.
 */
#include "Views/tickets/support_routes.h"

#include "Bloc/tickets/create_ticket_bloc.h"
#include "Bloc/tickets/feedback_bloc.h"
#include "Bloc/tickets/ticket_bloc.h"
#include "Bloc/tickets/ticket_chat_bloc.h"
#include "Services/api_services.h"
#include "Services/service_registry.h"
#include "Services/store_retrive_keys.h"
#include "Services/user_messages.h"
#include "Views/tickets/create_ticket_screen.h"
#include "Views/tickets/feedback_screen.h"
#include "Views/tickets/ticket_chat_screen.h"
#include "Views/tickets/tickets_screen.h"

std::unique_ptr<QWidget> supportRoute(const QString& name, const QVariant& argument) {
    if (name == QLatin1String("/tickets_screen")) {
        auto* bloc = new TicketBloc(getIt<ApiServices>());
        auto page = std::make_unique<TicketsScreen>(bloc, StoreRetriveKeys::baseUrl());
        bloc->add(ticket::FecthTicket{});
        return page;
    }
    if (name == QLatin1String("/ticket_chat_screen")) {
        // The argument must hold a Ticket. Otherwise QVariant::value yields a default-constructed
        // one, and the chat page is built from that.
        auto* bloc = new TicketChatBloc(getIt<ApiServices>(), argument.value<Ticket>());
        auto page = std::make_unique<TicketChatScreen>(bloc, StoreRetriveKeys::baseUrl());
        bloc->add(FecthTicketChat{});
        return page;
    }
    if (name == QLatin1String("/create_ticket_screen")) {
        // Only the create-ticket controller also receives the user messages service.
        auto* bloc = new CreateTicketBloc(getIt<ApiServices>(), getIt<UserMessages>());
        auto page = std::make_unique<CreateTicketScreen>(bloc);
        bloc->add(FecthIssueTypes{});
        return page;
    }
    if (name == QLatin1String("/feedback_screen")) {
        auto* bloc = new FeedbackBloc(getIt<ApiServices>());
        auto page = std::make_unique<FeedbackScreen>(bloc);
        bloc->add(feedback::FecthFeedBack{});
        return page;
    }
    return nullptr;
}
