#pragma once

#include "Models/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The patient form's data for a new patient and appointment; nothing where the form leaves a field unset.
struct AddPatient {
    std::optional<QString> patientName;
    std::optional<QString> txtMRN;
    std::optional<QString> txtGender;
    std::optional<QString> txtAppDate; // "MM/dd/yyyy"
    std::optional<QString> txtAppTime;
    std::optional<QString> txtAppReason;
    std::optional<QString> txtPatientType;
    std::optional<QString> patient_id;
    std::optional<QString> txtdobdate;
    std::optional<QString> txtage;
    std::optional<QString> apptTemplateId;
    std::optional<QString> apptTemplateTxt;

    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};
