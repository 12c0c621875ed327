#pragma once

#include "Models/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One ticket notification of the app bar's bell. Every key is required.
struct NotificationsModel {
    QString is_from;
    QString sendername;
    QString receivername;
    qint64 id = 0;
    QString user_name;
    QString notifyTxt;
    QString posteddate; // as the server writes it

    static std::optional<NotificationsModel> fromJson(const QJsonObject& json, QString* error = nullptr);
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};
