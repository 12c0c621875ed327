/*
 * Reads support tickets and ticket messages from server JSON and writes tickets back out. Each
 * reader feeds its keys through one JsonReader, and readResult then turns the reader and the built
 * value into the result or an error text. The raw ticket status becomes one of three labels. The
 * posted date is parsed into a QDateTime on reading and written as ISO text.
 */
#include "Models/ticket.h"

#include "Models/json_read.h"

namespace {

// Only the numbers 1 and 2 are open states; the same digits sent as text are not.
QString statusLabel(const QJsonValue& status) {
    // Example: a JSON number 1 gives "Pending" and 2 gives "Inprogress"; the text "1", null, 3 or
    // a missing key all fall through to "Closed".
    if (status.isDouble() && status.toDouble() == 1)
        return QStringLiteral("Pending");
    if (status.isDouble() && status.toDouble() == 2)
        return QStringLiteral("Inprogress");
    return QStringLiteral("Closed");
}

} // namespace

std::optional<Ticket> Ticket::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    Ticket t;
    t.ticket_id = r.requiredId("ticket_id");
    t.user_name = r.requiredText("user_name");
    t.user_email = r.requiredText("user_email");
    t.isread = r.textForm("isread");
    t.user_role = r.requiredText("user_role");
    t.support_type = r.textOr("support_type", QString());
    t.priority_type = r.textOr("priority_type", QString());
    t.issue_description = r.requiredText("issue_description");
    t.attachment_file = r.textOrNull("attachment_file");
    t.attachment_path = r.textOrNull("attachment_path");
    t.ticket_status = statusLabel(r.value("ticket_status"));
    t.ticket_statusname = r.requiredText("ticket_statusname");
    const QString posted = r.textOr("posteddate", QString());
    // A posteddate the parser rejects, an absent one included, marks the reader failed, so
    // readResult gives no ticket; the keys after it are still read.
    if (const auto parsed = parseMonthDayYearTime(posted, true))
        t.posteddate = *parsed;
    else
        r.fail(QStringLiteral("\"posteddate\" is not MM/dd/yy hh:mm aa: ") + posted);
    t.postedtime = r.requiredText("postedtime");
    t.isReply = r.requiredInteger("isReply");
    return readResult(r, std::move(t), error);
}

OrderedJsonObject Ticket::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("ticket_id"), ticket_id);
    json.insert(QStringLiteral("user_name"), user_name);
    json.insert(QStringLiteral("user_email"), user_email);
    json.insert(QStringLiteral("isread"), isread);
    json.insert(QStringLiteral("user_role"), user_role);
    json.insert(QStringLiteral("support_type"), support_type);
    json.insert(QStringLiteral("priority_type"), priority_type);
    json.insert(QStringLiteral("issue_description"), issue_description);
    json.insert(QStringLiteral("attachment_file"), textOrNullValue(attachment_file));
    json.insert(QStringLiteral("attachment_path"), textOrNullValue(attachment_path));
    json.insert(QStringLiteral("ticket_status"), ticket_status);
    json.insert(QStringLiteral("ticket_statusname"), ticket_statusname);
    // The date goes out as ISO text, which is a different form from the MM/dd/yy text that
    // fromJson reads.
    json.insert(QStringLiteral("posteddate"), isoDateTimeValue(posteddate));
    json.insert(QStringLiteral("postedtime"), postedtime);
    json.insert(QStringLiteral("isReply"), isReply);
    return json;
}

std::optional<TicketMessage> TicketMessage::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    TicketMessage m;
    // ticketid, file and status are read only to be checked and are not kept, so a row lacking one
    // of them fails the whole message.
    r.requiredText("ticketid");
    m.sendername = r.requiredText("sendername");
    m.message = r.requiredText("message");
    r.requiredText("file");
    r.requiredInteger("status");
    m.posteddate = r.requiredText("posteddate");
    return readResult(r, std::move(m), error);
}
