#pragma once

#include "Models/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One scribe offered at sign-up. The fields the server may send as numbers are kept as their text form
// ("null" when missing); every other field is a required text.
struct ScribeModel {
    QString id;
    QString user_id;
    QString name;
    QString email;
    QString year_of_exp;
    QString ehr_name;
    QString speciality_name;
    QString profile_picture;
    QString gender;
    QString no_of_prov_assigned;
    QString scribe_type;
    QString postedby;
    QString posteddate;
    QString updatedby;
    QString updateddate;
    QString status;

    static std::optional<ScribeModel> fromJson(const QJsonObject& json, QString* error = nullptr);
    OrderedJsonObject toJson() const;
};
