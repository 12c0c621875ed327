#pragma once

#include "Models/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// One support ticket with its status and first message.
struct Ticket {
    QString ticket_id = QStringLiteral("null");
    QString user_name;
    QString user_email;
    QString isread = QStringLiteral("null");
    QString user_role;
    QString support_type;
    QString priority_type;
    QString issue_description;
    std::optional<QString> attachment_file;
    std::optional<QString> attachment_path;
    QString ticket_status; // "Pending", "Inprogress" or "Closed"
    QString ticket_statusname;
    QDateTime posteddate; // local time
    QString postedtime;
    qint64 isReply = 0;

    // Fails when a required key is missing or of another kind, or posteddate is not "MM/dd/yy hh:mm aa".
    static std::optional<Ticket> fromJson(const QJsonObject& json, QString* error = nullptr);
    // posteddate is written as ISO 8601 text.
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};

// One message of a ticket's conversation.
struct TicketMessage {
    QString sendername;
    QString message;
    QString posteddate; // as the server writes it

    // The server's row must carry ticketid, sendername, message, file (texts), status (a number) and posteddate.
    static std::optional<TicketMessage> fromJson(const QJsonObject& json, QString* error = nullptr);
};

Q_DECLARE_METATYPE(Ticket)
