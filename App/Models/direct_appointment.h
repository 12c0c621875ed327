#pragma once

#include "Models/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The new-appointment form's data, sent to create an appointment without a recording.
struct DirectAppointment {
    QString PatientName;
    std::optional<QString> ApptReason;
    QString ApptTemplateTxt;
    QString ApptTemplateId;
    QString ApptDate; // "yyyy-MM-dd"
    QString ApptTime;
    QString AppointmentType;
    QString age;
    QString genderTxt;

    // Thirteen keys; the server's own ids (PatientId, PatientTempId, AppointmentId, AppointmentTypeId) always "".
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};

// The forms' gender choice as text: 0 "Male", 1 "Female", anything else "Unspecified".
QString genderText(int choice);
