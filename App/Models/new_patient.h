#pragma once

#include "Models/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The ids of the placeholder visit that the server creates when a new recording is registered.
struct PatientData {
    QString resStatus;
    QString resMessgae; // the server's spelling
    QString appointment_id;
    QString patient_id;
    QString audioId;
    QString generalProviderId = QStringLiteral("null");

    // Fails when a required text is missing or of another kind.
    static std::optional<PatientData> fromJson(const QJsonObject& json, QString* error = nullptr);
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};

// The whole answer to registering a new recording.
struct NewPatient {
    QString AppointmentId;
    QString PatientId;
    QString AudioId;
    QString message;
    QString status;
    PatientData data;

    // Fails when a required text is missing or of another kind, or `data` is not a readable object.
    static std::optional<NewPatient> fromJson(const QJsonObject& json, QString* error = nullptr);
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};
