#pragma once

#include "Models/ordered_json.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// One patient found by the patient search.
struct SearchPatientModel {
    QString patient_id = QStringLiteral("null");
    std::optional<QString> mrn;
    std::optional<QString> patient_fname;
    std::optional<QString> patient_lname;
    std::optional<QString> patientname;
    std::optional<QString> gender;
    QString patient_age = QStringLiteral("null");

    static std::optional<SearchPatientModel> fromJson(const QJsonObject& json, QString* error = nullptr);
    // The first six keys; the age is not written.
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};

Q_DECLARE_METATYPE(SearchPatientModel)
