#pragma once

#include "Models/ordered_json.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// One medical specialty of the server's master list.
struct Speciality {
    std::optional<QString> speciality_name;
    std::optional<qint64> speciality_id;
    std::optional<QString> language_model_16khz;
    std::optional<QString> acoustic_model_16khz;
    std::optional<QString> weightage_16khz;
    std::optional<QString> language_model_8khz;
    std::optional<QString> acoustic_model_8khz;
    std::optional<QString> weightage_8khz;
    std::optional<QString> date;

    // Fails when a text field holds another kind of value.
    static std::optional<Speciality> fromJson(const QJsonObject& json, QString* error = nullptr);
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};

Q_DECLARE_METATYPE(Speciality)
