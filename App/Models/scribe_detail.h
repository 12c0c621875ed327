/*
 * Holds one assigned scribe's card as read from the server. fromJson fills it, toOrderedJson
 * writes it with its keys in a fixed order, and toJson gives the same data as a key-sorted
 * QJsonObject.
 */
#pragma once

#include "Models/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The assigned scribe's card for the settings' scribe tab. Every key is required.
struct ScribeDetail {
    qint64 id = 0;
    QString email;
    QString practice_name;
    QString detected_timezone;
    QString scribe_id;
    QDateTime created_at;
    QString assignedDtTime;
    QString name;
    QString year_of_exp;
    QString ehr_name;
    QString speciality_name;
    QString profile_picture;
    QString dispPicPath;
    QString specialty_array;
    QString ehr_array;
    QString gender;

    static std::optional<ScribeDetail> fromJson(const QJsonObject& json, QString* error = nullptr);
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};
