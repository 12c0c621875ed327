/*
 * Loads issue categories, shows given ones again, and sends tickets. It keeps the last category
 * list in m_categories so that a refused ticket can redraw the form with it. Creation goes to
 * Loading, then to Created on success, or back to Loaded with the kept categories after a refusal
 * message.
 */
#include "Bloc/tickets/create_ticket_bloc.h"

#include "Services/api_services.h"
#include "Services/user_messages.h"

#include <QPointer>

CreateTicketBloc::CreateTicketBloc(ApiServices& api, UserMessages& messages, QObject* parent)
    : Bloc<CreateTicketState>(CreateTicketLoading{}, parent)
    , m_api(api)
    , m_messages(messages) {
    on<FecthIssueTypes>([this](FecthIssueTypes) { return fecthIssueTypes(); });
    on<UpdateDatas>([this](UpdateDatas event) {
        // The list is stored before the emit so that a later refused ticket redraws the form with
        // these categories.
        m_categories = event.categories;
        emitState(CreateTicketLoaded{std::move(event.categories)});
    });
    on<CreateTicket>([this](CreateTicket event) { return createTicket(std::move(event)); });
}

QCoro::Task<> CreateTicketBloc::fecthIssueTypes() {
    QPointer<CreateTicketBloc> self(this);
    QList<IssueCategoryModel> categories = co_await m_api.getIssueCate();
    if (!self)
        co_return;
    // The fetched list replaces the kept one whatever it holds, even when it is empty.
    m_categories = categories;
    emitState(CreateTicketLoaded{std::move(categories)});
}

QCoro::Task<> CreateTicketBloc::createTicket(CreateTicket event) {
    QPointer<CreateTicketBloc> self(this);
    emitState(CreateTicketLoading{});
    const bool created = co_await m_api.createTicket(std::move(event.supportType), std::move(event.severity),
                                                     std::move(event.description), std::move(event.attachmentPath));
    // Unlike fetching, creation also checks for a closed bloc, so a closed one shows no message.
    if (!self || isClosed())
        co_return;
    if (created) {
        m_messages.showBanner(QString(createdMessage));
        emitState(CreateTicketCreated{});
        co_return;
    }
    m_messages.showRefusal(QString(notCreatedMessage));
    emitState(CreateTicketLoaded{m_categories});
}
