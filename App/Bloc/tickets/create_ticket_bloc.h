#pragma once

#include "Bloc/bloc.h"
#include "Models/issue_category_model.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

class ApiServices;
class UserMessages;

struct CreateTicketEvent {};
// Load the issue categories.
struct FecthIssueTypes : CreateTicketEvent {};
// Show these categories again, so that the page is drawn anew.
struct UpdateDatas : CreateTicketEvent {
    QList<IssueCategoryModel> categories;
};
// Send the ticket.
struct CreateTicket : CreateTicketEvent {
    std::optional<QString> attachmentPath;
    QString supportType;
    QString severity;
    QString description;
};

struct CreateTicketLoading {};
struct CreateTicketLoaded {
    QList<IssueCategoryModel> categories;
};
// The server accepted the ticket: the page closes with true.
struct CreateTicketCreated {};
using CreateTicketState = std::variant<CreateTicketLoading, CreateTicketLoaded, CreateTicketCreated>;

// The new-ticket form's controller. A ticket the server did not accept, or whose upload failed, brings
// the form back with what was typed and says so; only an accepted one ends in CreateTicketCreated.
class CreateTicketBloc : public Bloc<CreateTicketState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateTicketBloc)
public:
    CreateTicketBloc(ApiServices& api, UserMessages& messages, QObject* parent = nullptr);

    static constexpr QLatin1StringView createdMessage{"Ticket Created Successfully!"};
    static constexpr QLatin1StringView notCreatedMessage{"Ticket not created. Please try again."};

private:
    QCoro::Task<> fecthIssueTypes();
    QCoro::Task<> createTicket(CreateTicket event);

    ApiServices& m_api;
    UserMessages& m_messages;
    QList<IssueCategoryModel> m_categories;
};
