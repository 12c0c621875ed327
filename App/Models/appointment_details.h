#pragma once

#include "Models/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>
#include <utility>

// One visit row of the server's appointment list; also the element of the cached appointments list.
struct AppointmentDetails {
    QString bookingappointment_id = QStringLiteral("null");
    QString patient_id = QStringLiteral("null");
    std::optional<QDateTime> booktime_date;
    QString is_read = QStringLiteral("null");
    QString ehr_posted_status = QStringLiteral("null");
    std::optional<QString> booktime_status;
    std::optional<QString> appDate;    // "MM/dd/yyyy"
    std::optional<QString> start_time; // "hh:mm a"
    std::optional<QString> patient_fname;
    std::optional<QString> patient_lname;
    std::optional<QString> patient_name;
    std::optional<QString> mrn;
    std::optional<QString> age;
    std::optional<QString> DOB;
    std::optional<QString> gender;
    std::optional<QString> phone_code;
    std::optional<QString> mobile;
    std::optional<QString> email;
    std::optional<QString> appreason_name;
    QString reason_forvisit;
    std::optional<QString> audioType;
    std::optional<QString> assembly_ai_content;
    std::optional<QString> level4_edited_content;
    std::optional<QString> audioFile;
    std::optional<QString> audio_length; // "HH:MM:SS"
    std::optional<QString> documentStatus;
    std::optional<QString> audioId;
    QString status = QStringLiteral("null"); // processing status "0" to "7"
    QJsonValue docFile = QJsonValue(QJsonValue::Null);
    std::optional<QString> docId;
    std::optional<QString> file_name;
    std::optional<QString> visit_cc;
    std::optional<QString> MeetingID;
    std::optional<QString> isASRDocumented;
    std::optional<QString> isPlainTextDocumented;
    QString audio_status = QStringLiteral("2");

    // Fails without a usable bookingappointment_id (every card action names it), when a text field holds
    // another kind of value, or when booktime_date does not parse.
    static std::optional<AppointmentDetails> fromJson(const QJsonObject& json, QString* error = nullptr);
    // booktime_date is written as its "yyyy-MM-dd" day, or null when the record holds none.
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }

    // The banner shown when the card is tapped, and whether it tells of work in progress.
    std::pair<std::optional<QString>, bool> showSnackText() const;
    // "| " and the formatted length, or "" when there is no recorded length.
    QString aLength() const;
};

// One day of the appointment list.
struct GroupedContent {
    QDateTime day; // local midnight; invalid for the group of rows whose appDate cannot be read
    QList<AppointmentDetails> appointments;
};

// The card's visit state: "loading", "completed", "warning", "paused" or "empty".
QString chooseStatus(const AppointmentDetails& appointment);

// "HH:MM:SS" as "mm:ss sec|min|mins" under an hour and "HH:mm hrs" from an hour on; "" when malformed.
QString formatDuration(const QString& length);

// Groups by appDate, newest day first, each day's rows in list order. Rows whose appDate is missing or unreadable
// are kept, in one last group without a day, rather than dropped from the list.
QList<GroupedContent> groupItemsByDate(const QList<AppointmentDetails>& appointments);

Q_DECLARE_METATYPE(AppointmentDetails)
