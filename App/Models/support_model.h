#pragma once

#include "Models/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>
#include <utility>

// One chat message with the assigned scribe.
struct SupportModel {
    QString sender;
    QString receiver;
    QString message;
    qint64 is_read = 0;
    qint64 conversation_id = 0;
    QDateTime date; // local time

    // A message of the chat history; sender and receiver fall back to sender_id and receiver_id when null.
    static std::optional<SupportModel> fromJson(const QJsonObject& json, QString* error = nullptr);
    // A live message from the chat socket: always read, conversation 0.
    static std::optional<SupportModel> fromStreamJson(const QJsonObject& json, QString* error = nullptr);
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};

// Day text ("MMM dd, yyyy") and that day's messages, oldest day first.
using MessagesByDate = QList<std::pair<QString, QList<SupportModel>>>;

// Sorts `messages` in place by date, oldest first, and groups them by local day.
MessagesByDate groupMessagesByDate(QList<SupportModel>& messages);

// The chat partner, built from the scribe actions' answers.
struct ScribeData {
    qint64 scribeUserId = 0;
    std::optional<QString> profileUrl;
    QString scribeName;
};

Q_DECLARE_METATYPE(SupportModel)
