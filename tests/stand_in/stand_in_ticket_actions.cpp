#include "stand_in_ticket_actions.h"

#include "stand_in_server.h"

#include <QDateTime>
#include <QLocale>

namespace {

const QString kNotes = QStringLiteral("ParlixNotes");
const QString kProvider = QStringLiteral("Dr. Avery Morgan");
// The name the support team writes under.
const QString kSupport = QStringLiteral("vellomark");

// Formats with a fixed US English locale so that the digits and the AM/PM marker do not depend on
// the machine's locale; "hh:mm AP" gives, for example, "02:35 PM".
QString serverTime(const QDateTime& time, const char* pattern) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, QString::fromLatin1(pattern));
}

QJsonObject sampleTicket(const QString& id, int status, const QString& statusName, const QString& priority,
                         const QString& supportType, const QString& description,
                         const std::optional<QString>& attachment, const QString& posted, int isReply) {
    // With an attachment, file holds its name and path is "uploads/tickets/<id>/<name>"; without
    // one, both are JSON null.
    const QJsonValue file = attachment ? QJsonValue(*attachment) : QJsonValue(QJsonValue::Null);
    const QJsonValue path = attachment ? QJsonValue(QStringLiteral("uploads/tickets/%1/%2").arg(id, *attachment))
                                       : QJsonValue(QJsonValue::Null);
    // postedtime is everything after the first space of posted, so a date followed by "09:15 AM"
    // gives "09:15 AM".
    return QJsonObject{
        {QStringLiteral("ticket_id"), id},
        {QStringLiteral("user_name"), kProvider},
        {QStringLiteral("user_email"), QStringLiteral("avery.morgan@riverside.example")},
        {QStringLiteral("isread"), 1},
        {QStringLiteral("user_role"), QStringLiteral("Provider")},
        {QStringLiteral("support_type"), supportType},
        {QStringLiteral("priority_type"), priority},
        {QStringLiteral("issue_description"), description},
        {QStringLiteral("attachment_file"), file},
        {QStringLiteral("attachment_path"), path},
        {QStringLiteral("ticket_status"), status},
        {QStringLiteral("ticket_statusname"), statusName},
        {QStringLiteral("posteddate"), posted},
        {QStringLiteral("postedtime"), posted.section(QLatin1Char(' '), 1)},
        {QStringLiteral("isReply"), isReply},
    };
}

// The id must come as a JSON number in the body object. A missing key, a body that is not an
// object, or a string such as "101" all give -1, which matches no thread.
qint64 bodyTicketId(const StandInRequest& request) {
    return static_cast<qint64>(request.json.toObject().value(QLatin1StringView("ticketid")).toDouble(-1));
}

} // namespace

// Parenting to the server makes the server own and delete this object. The object name set below
// is what standInTickets() searches for.
StandInTickets::StandInTickets(StandInServer& server)
    : QObject(&server)
    , m_server(server) {
    setObjectName(QStringLiteral("standInTickets"));
    m_categories = sampleCategories();
    m_tickets = sampleTickets();
    // Threads are keyed by numeric ticket id and seeded to match the sample tickets. A ticket with
    // no entry has no thread, so send_ticket_reply refuses it.
    m_threads.insert(101, QJsonArray{
                              sampleMessage(101, kProvider, QStringLiteral("The upload stops at 90 % every time."),
                                            QStringLiteral("03/10/2025 09:20 AM")),
                              sampleMessage(101, kSupport,
                                            QStringLiteral("Thanks, we are looking into it. Does it happen on "
                                                           "Wi-Fi as well?"),
                                            QStringLiteral("03/10/2025 11:02 AM")),
                          });
    m_threads.insert(102,
                     QJsonArray{sampleMessage(102, kProvider, QStringLiteral("Bullet points turn into plain lines."),
                                              QStringLiteral("03/11/2025 02:40 PM"))});
    m_threads.insert(103, QJsonArray{
                              sampleMessage(103, kProvider, QStringLiteral("I cannot sign in since this morning."),
                                            QStringLiteral("02/27/2025 08:05 AM")),
                              sampleMessage(103, kSupport, QStringLiteral("Your account was unlocked."),
                                            QStringLiteral("02/27/2025 08:30 AM")),
                          });
    m_feedbacks = QJsonArray{
        QJsonObject{{QStringLiteral("id"), 7},
                    {QStringLiteral("txt_content"), QStringLiteral("The new note layout is much easier to read.")},
                    {QStringLiteral("date"), QStringLiteral("03/05/2025")}},
    };
    // Serves each seeded attachment at its API path so the app can fetch it; only tickets whose
    // path is a string get a file.
    for (const QJsonValue& ticket : std::as_const(m_tickets)) {
        const QJsonValue path = ticket.toObject().value(QLatin1StringView("attachment_path"));
        if (path.isString())
            server.setStaticFile(attachmentServerPath(path.toString()), samplePicture(), "image/png");
    }
    // Handlers are registered last, once every member they read has its sample value.
    install(server);
}

// A stored entry makes that action's handler refuse. A stored nullopt still refuses, with an empty
// message, and a later call for the same action replaces the entry.
void StandInTickets::refuse(const QString& action, const std::optional<QString>& message) {
    m_refusals.insert(action, message);
}

// nullopt means the action runs normally. Any stored entry, even one without a message, yields a
// string, so the caller refuses.
std::optional<QString> StandInTickets::refusal(const QString& action) const {
    const auto it = m_refusals.constFind(action);
    if (it == m_refusals.cend())
        return std::nullopt;
    return it->value_or(QString());
}

// Prefixes a stored relative path, so "uploads/tickets/104/a.png" becomes
// "/NotewiseAiNotes/api/uploads/tickets/104/a.png".
QString StandInTickets::attachmentServerPath(const QString& attachmentPath) {
    return QStringLiteral("/NotewiseAiNotes/api/") + attachmentPath;
}

// Fixed bytes served as the content of the sample attachments.
QByteArray StandInTickets::samplePicture() {
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5Er"
        "kJggg==");
}

// Each category holds a list of issue objects, and each issue's support_type is the value a ticket
// carries.
QJsonArray StandInTickets::sampleCategories() {
    auto category = [](const QString& name, const QStringList& issues) {
        QJsonArray list;
        for (const QString& issue : issues)
            list.append(QJsonObject{{QStringLiteral("support_type"), issue}});
        return QJsonObject{{QStringLiteral("category"), name}, {QStringLiteral("issues"), list}};
    };
    return QJsonArray{
        category(QStringLiteral("Recording"), {QStringLiteral("Recording upload"), QStringLiteral("Audio quality")}),
        category(QStringLiteral("Notes"), {QStringLiteral("Note formatting"), QStringLiteral("Missing note")}),
        category(QStringLiteral("Account"), {QStringLiteral("Sign-in"), QStringLiteral("Billing")}),
    };
}

// Ticket ids are strings here; createTicket parses them to pick the next id. Only the first ticket
// has an attachment and its reply flag set.
QJsonArray StandInTickets::sampleTickets() {
    return QJsonArray{
        sampleTicket(QStringLiteral("101"), 1, QStringLiteral("Open"), QStringLiteral("Low"),
                     QStringLiteral("Recording upload"), QStringLiteral("The upload of a visit recording stalls."),
                     QStringLiteral("upload_stall.png"), QStringLiteral("03/10/25 09:15 AM"), 1),
        sampleTicket(QStringLiteral("102"), 2, QStringLiteral("In Progress"), QStringLiteral("Medium"),
                     QStringLiteral("Note formatting"), QStringLiteral("Lists lose their bullets when saved."),
                     std::nullopt, QStringLiteral("03/11/25 02:35 PM"), 0),
        sampleTicket(QStringLiteral("103"), 3, QStringLiteral("Resolved"), QStringLiteral("High"),
                     QStringLiteral("Sign-in"), QStringLiteral("The sign-in form refuses my password."), std::nullopt,
                     QStringLiteral("02/27/25 08:00 AM"), 0),
    };
}

// ticketid is written as a string and file is always empty, so no message carries an attachment.
QJsonObject StandInTickets::sampleMessage(qint64 ticketId, const QString& sender, const QString& text,
                                          const QString& posted) {
    return QJsonObject{
        {QStringLiteral("ticketid"), QString::number(ticketId)},
        {QStringLiteral("sendername"), sender},
        {QStringLiteral("message"), text},
        {QStringLiteral("file"), QString()},
        {QStringLiteral("status"), 1},
        {QStringLiteral("posteddate"), posted},
    };
}

void StandInTickets::install(StandInServer& server) {
    server.addAction(QStringLiteral("ticket_category"), kNotes, [this](const StandInRequest&) {
        if (const auto refused = refusal(QStringLiteral("ticket_category")))
            return StandInReply::refusal(*refused);
        return StandInReply::success(m_categories);
    });

    server.addAction(QStringLiteral("getTicket"), kNotes, [this](const StandInRequest& request) {
        if (const auto refused = refusal(QStringLiteral("getTicket")))
            return StandInReply::refusal(*refused);
        // Only a JSON array body is accepted. The array's contents are not read, and the whole
        // list is returned.
        if (!request.json.isArray())
            return StandInReply::refusal(QStringLiteral("Invalid request"));
        return StandInReply::success(m_tickets);
    });

    server.addAction(QStringLiteral("createTicket"), kNotes, [this](const StandInRequest& request) {
        if (const auto refused = refusal(QStringLiteral("createTicket")))
            return StandInReply::refusal(*refused);
        // Presence is checked, not content, so an empty part passes. dateTimeString is required,
        // but its value is never used.
        for (const char* field : {"dateTimeString", "support_type", "priority_type", "issue_description"}) {
            if (!request.part(QString::fromLatin1(field)))
                return StandInReply::refusal(QStringLiteral("Missing %1").arg(QString::fromLatin1(field)));
        }
        // The new id is one more than the largest existing numeric id, with 100 as the floor. With
        // tickets 101 to 103 the new id is 104; with no tickets it is 101. An id that does not
        // parse counts as 0.
        qint64 next = 100;
        for (const QJsonValue& ticket : std::as_const(m_tickets))
            next = std::max(next, ticket.toObject().value(QLatin1StringView("ticket_id")).toString().toLongLong());
        const QString id = QString::number(next + 1);
        std::optional<QString> fileName;
        // The upload is served under the same path the ticket records, labelled image/png whatever
        // was sent.
        if (const StandInPart* file = request.part(QStringLiteral("attachment_file")); file && file->fileName) {
            fileName = *file->fileName;
            m_server.setStaticFile(attachmentServerPath(QStringLiteral("uploads/tickets/%1/%2").arg(id, *fileName)),
                                   file->data, "image/png");
        }
        const QDateTime now = QDateTime::currentDateTime();
        // Prepended so the newest ticket lists first. A created ticket is always Open with isReply
        // 0, and its date uses a two-digit year like the samples.
        m_tickets.prepend(sampleTicket(id, 1, QStringLiteral("Open"), request.field(QStringLiteral("priority_type")),
                                       request.field(QStringLiteral("support_type")),
                                       request.field(QStringLiteral("issue_description")), fileName,
                                       serverTime(now, "MM/dd/yy hh:mm AP"), 0));
        // An empty thread is added so that send_ticket_reply accepts the new ticket.
        m_threads.insert(id.toLongLong(), QJsonArray());
        return StandInReply::envelope(QStringLiteral("success"), QStringLiteral("Ticket created"));
    });

    server.addAction(QStringLiteral("replyTicket"), kNotes, [this](const StandInRequest& request) {
        if (const auto refused = refusal(QStringLiteral("replyTicket")))
            return StandInReply::refusal(*refused);
        // An unknown id gives an empty array rather than a refusal, because value() returns a
        // default-constructed array.
        return StandInReply::success(m_threads.value(bodyTicketId(request)));
    });

    server.addAction(QStringLiteral("send_ticket_reply"), kNotes, [this](const StandInRequest& request) {
        if (const auto refused = refusal(QStringLiteral("send_ticket_reply")))
            return StandInReply::refusal(*refused);
        const qint64 id = bodyTicketId(request);
        if (!m_threads.contains(id))
            return StandInReply::refusal(QStringLiteral("Ticket not found"));
        // Taken by reference after the contains() check, so operator[] creates no entry and the
        // append lands in the stored thread.
        QJsonArray& thread = m_threads[id];
        // Replies are always recorded under the provider's name, and their date uses a four-digit
        // year, unlike the ticket list.
        thread.append(sampleMessage(id, kProvider, request.field(QStringLiteral("message")),
                                    serverTime(QDateTime::currentDateTime(), "MM/dd/yyyy hh:mm AP")));
        return StandInReply::envelope(QStringLiteral("success"), QStringLiteral("Reply sent"));
    });

    server.addAction(QStringLiteral("getFeedbackContent"), kNotes, [this](const StandInRequest&) {
        if (const auto refused = refusal(QStringLiteral("getFeedbackContent")))
            return StandInReply::refusal(*refused);
        return StandInReply::success(m_feedbacks);
    });

    server.addAction(QStringLiteral("saveFeedbackSupport"), kNotes, [this](const StandInRequest& request) {
        if (const auto refused = refusal(QStringLiteral("saveFeedbackSupport")))
            return StandInReply::refusal(*refused);
        const QString text = request.field(QStringLiteral("txtSupportContent"));
        // Empty feedback is refused and nothing is stored.
        if (text.isEmpty())
            return StandInReply::refusal(QStringLiteral("Feedback is empty"));
        // The next id is the largest existing id plus one, counting from 0, so after the seeded id
        // 7 the first new entry gets 8. The entry is prepended so the newest shows first.
        int next = 0;
        for (const QJsonValue& entry : std::as_const(m_feedbacks))
            next = std::max(next, entry.toObject().value(QLatin1StringView("id")).toInt());
        m_feedbacks.prepend(
            QJsonObject{{QStringLiteral("id"), next + 1},
                        {QStringLiteral("txt_content"), text},
                        {QStringLiteral("date"), serverTime(QDateTime::currentDateTime(), "MM/dd/yyyy")}});
        return StandInReply::envelope(QStringLiteral("success"), QStringLiteral("Thank you for your feedback"));
    });
}

void installTicketActions(StandInServer& server) {
    // The server, as parent, owns and deletes the object, so no pointer is kept here.
    new StandInTickets(server);
}

StandInTickets& standInTickets(StandInServer& server) {
    // Only a direct child with this exact object name counts. Calling this before
    // installTicketActions stops the program through qFatal.
    auto* tickets = server.findChild<StandInTickets*>(QStringLiteral("standInTickets"), Qt::FindDirectChildrenOnly);
    if (!tickets)
        qFatal("installTicketActions has not run on this server");
    return *tickets;
}
