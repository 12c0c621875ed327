// Support tickets, their conversations and the provider's feedback.

#include "Models/feedback_model.h"
#include "Models/issue_category_model.h"
#include "Models/ordered_json.h"
#include "Models/ticket.h"
#include "Services/api_services.h"
#include "Services/dio_services.h"
#include "Services/http_services.h"
#include "Services/list_rows.h"
#include "Services/service_registry.h"
#include "Utils/date_extensions.h"
#include "Utils/delays.h"
#include "Utils/logging.h"

#include <QJsonArray>
#include <QPointer>

namespace {

// The module name given to every ApiRequest built in this file.
const QString kModule = QStringLiteral("ParlixNotes");

// The rows of a list `data`; logged and empty when `data` is not a list.
template <class T, class Reader>
QList<T> rowsOf(const std::optional<ApiAnswer>& answer, const QString& label, Reader read) {
    // A missing answer gives an empty list without a log line here; only a present answer whose
    // data is not an array is logged, under `label`.
    if (!answer)
        return {};
    if (!answer->data().isArray()) {
        toLog(QStringLiteral("the answer's data is not a list"), label);
        return {};
    }
    return readEachRow<T>(answer->data().toArray(), label, read);
}

QString nowText() {
    // The current time in the form the ticket and feedback endpoints take as dateTimeString;
    // createTicket, sendTicketReply and sendFeedBack all use it.
    return DateTypes::toCreateTicketDate(Clock::now());
}

} // namespace

QCoro::Task<QList<IssueCategoryModel>> ApiServices::getIssueCate() {
    // The QPointer becomes null if this ApiServices is destroyed while the request is awaited.
    // Each method checks it after its co_await and returns its empty value rather than touching
    // the destroyed object.
    QPointer<ApiServices> self(this);
    ApiRequest request = ApiRequest::get(QStringLiteral("ticket_category"), kModule);
    request.withJsonContentType().reporting(Refusal::MessageOrFallback);
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self)
        co_return QList<IssueCategoryModel>();
    co_return rowsOf<IssueCategoryModel>(answer, QStringLiteral("getIssueCate got this error =>"),
                                         &IssueCategoryModel::fromJson);
}

QCoro::Task<QList<Ticket>> ApiServices::getTickets() {
    QPointer<ApiServices> self(this);
    // The ticket list is fetched with a POST, not a GET, unlike the categories above.
    ApiRequest request = ApiRequest::post(QStringLiteral("getTicket"), kModule);
    // The server wants an empty list here, not an empty object.
    request.withBody(QJsonArray()).withJsonContentType().reporting(Refusal::MessageOrFallback);
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self)
        co_return QList<Ticket>();
    co_return rowsOf<Ticket>(answer, QStringLiteral("getTickets got this error =>"), &Ticket::fromJson);
}

QCoro::Task<bool> ApiServices::createTicket(QString supportType, QString priorityType, QString description,
                                            std::optional<QString> attachmentPath) {
    QPointer<ApiServices> self(this);
    // The description stays out of the log: the provider may describe a patient in it.
    toLog(QStringLiteral("%1, %2, %3 characters, %4")
              .arg(supportType, priorityType)
              .arg(description.size())
              .arg(attachmentPath ? QStringLiteral("with attachment") : QStringLiteral("without attachment")),
          QStringLiteral("createTicket "));
    // This request supplies only the URL and headers. The upload goes through
    // HttpServices::createTicketUpload as multipart text fields plus the optional attachment file,
    // not through call().
    ApiRequest request = ApiRequest::post(QStringLiteral("createTicket"), kModule);
    request.reporting(Refusal::Silent);
    // Every field is plain text; the description goes to the server whole even though the log
    // above carries only its length.
    const QList<MultipartText> fields{
        {QStringLiteral("dateTimeString"), nowText()},
        {QStringLiteral("support_type"), supportType},
        {QStringLiteral("priority_type"), priorityType},
        {QStringLiteral("issue_description"), description},
    };
    const ApiResult<HttpAnswer> outcome =
        co_await HttpServices::createTicketUpload(fields, headersFor(request), attachmentPath, request.url);
    if (!self)
        co_return false;
    // Only whether evaluate accepts the outcome is returned; nothing in the answer's body is read.
    co_return evaluate(request, outcome).has_value();
}

QCoro::Task<QList<TicketMessage>> ApiServices::getTicketChat(qint64 ticketId) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    // The conversation is fetched by a POST to "replyTicket" with only the ticket id in the body.
    // No JSON content type is set, unlike getIssueCate and getTickets.
    body.insert(QStringLiteral("ticketid"), ticketId);
    ApiRequest request = ApiRequest::post(QStringLiteral("replyTicket"), kModule);
    request.withBody(body).reporting(Refusal::MessageOrFallback);
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self)
        co_return QList<TicketMessage>();
    co_return rowsOf<TicketMessage>(answer, QStringLiteral("getTicketChat got this error =>"),
                                    &TicketMessage::fromJson);
}

QCoro::Task<bool> ApiServices::sendTicketReply(QString message, qint64 ticketId) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("ticketid"), ticketId);
    body.insert(QStringLiteral("message"), message);
    body.insert(QStringLiteral("dateTimeString"), nowText());
    ApiRequest request = ApiRequest::post(QStringLiteral("send_ticket_reply"), kModule);
    // Success is judged by SuccessTest::Status here, unlike the list calls, and a refusal is kept
    // silent.
    request.withBody(body).judgedBy(SuccessTest::Status).reporting(Refusal::Silent);
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self)
        co_return false;
    // Only the outcome: the reply's words may be about a patient.
    toLog(answer ? QStringLiteral("Ticket Messages Sent Succeffully ") : QStringLiteral("Ticket Messages Not Sent"));
    // The caller learns only whether an answer came back; no message from the server is passed on.
    co_return answer.has_value();
}

QCoro::Task<QList<FeedbackModel>> ApiServices::getFeedbacks() {
    QPointer<ApiServices> self(this);
    ApiRequest request = ApiRequest::get(QStringLiteral("getFeedbackContent"), kModule);
    request.reporting(Refusal::Silent);
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self)
        co_return QList<FeedbackModel>();
    // This branch exists only to log the missing answer; rowsOf would return the same empty list
    // without a log line.
    if (!answer) {
        toLog(QStringLiteral("get Feedbacks check issue"));
        co_return QList<FeedbackModel>();
    }
    co_return rowsOf<FeedbackModel>(answer, QStringLiteral("getFeedbacks got this error =>"), &FeedbackModel::fromJson);
}

QCoro::Task<bool> ApiServices::sendFeedBack(QString feedback) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("txtSupportContent"), feedback);
    // The account id is read from URLGenrator's static accId at the moment of the call, so it must
    // already hold the signed-in account.
    body.insert(QStringLiteral("accId"), URLGenrator::accId);
    body.insert(QStringLiteral("dateTimeString"), nowText());
    ApiRequest request = ApiRequest::post(QStringLiteral("saveFeedbackSupport"), kModule);
    request.withBody(body).withJsonContentType().reporting(Refusal::MessageOrFallback);
    const std::optional<ApiAnswer> answer = co_await call(request);
    // A destroyed service yields false even when the server accepted the feedback.
    co_return self&& answer.has_value();
}

QUrl ApiServices::ticketAttachmentUrl(const QString& base, const QString& attachmentPath) {
    QUrl url(base, QUrl::StrictMode);
    // Decoded mode: every "%", "?", "#" and blank of the server's text becomes part of the path.
    url.setPath(url.path(QUrl::FullyDecoded) + attachmentPath, QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QCoro::Task<std::optional<QByteArray>> ApiServices::getTicketAttachment(QUrl url) {
    QPointer<ApiServices> self(this);
    // A URL that isFetchable refuses is never requested; only its loggable form is logged.
    if (!URLGenrator::isFetchable(url)) {
        toLog(loggableUrl(url), QStringLiteral("Attachment not fetched "));
        co_return std::nullopt;
    }
    // Built field by field rather than through get or post, so it has no module. It serves only
    // headersFor, and the fetch goes straight to DioServices, bypassing call() and its answer
    // checks.
    ApiRequest request;
    request.action = QStringLiteral("ticket attachment");
    request.url = url;
    request.verb = ApiRequest::Verb::Get;
    const RequestOptions options{headersFor(request), {}};
    const ApiResult<HttpAnswer> outcome = co_await getIt<DioServices>().getMethod(url, options);
    if (!self)
        co_return std::nullopt;
    if (!outcome) {
        toLog(outcome.error().message, QStringLiteral("Attachment not fetched "));
        co_return std::nullopt;
    }
    // The raw body bytes are returned; only the outcome's success is checked, not its content.
    co_return outcome->body;
}
