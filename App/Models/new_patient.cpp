/*
 * Reads the answer to registering a new recording: first the outer object's texts, then the nested
 * data object through PatientData's own reader, whose error is passed up with a "data: " prefix.
 * Both records write their keys back in the order they read them.
 */
#include "Models/new_patient.h"

#include "Models/json_read.h"

std::optional<PatientData> PatientData::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    PatientData d;
    d.resStatus = r.requiredText("resStatus");
    // The key keeps the server's spelling; changing it here alone would stop this field from being
    // read and written under the server's key.
    d.resMessgae = r.requiredText("resMessgae");
    d.appointment_id = r.requiredText("appointment_id");
    d.patient_id = r.requiredText("patient_id");
    d.audioId = r.requiredText("audioId");
    // generalProviderId is never required: any kind is kept as its text form, and missing or null
    // becomes "null".
    d.generalProviderId = r.textForm("generalProviderId");
    return readResult(r, std::move(d), error);
}

OrderedJsonObject PatientData::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("resStatus"), resStatus);
    json.insert(QStringLiteral("resMessgae"), resMessgae);
    json.insert(QStringLiteral("appointment_id"), appointment_id);
    json.insert(QStringLiteral("patient_id"), patient_id);
    json.insert(QStringLiteral("audioId"), audioId);
    json.insert(QStringLiteral("generalProviderId"), generalProviderId);
    return json;
}

std::optional<NewPatient> NewPatient::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    NewPatient p;
    p.AppointmentId = r.requiredText("AppointmentId");
    p.PatientId = r.requiredText("PatientId");
    p.AudioId = r.requiredText("AudioId");
    p.message = r.requiredText("message");
    p.status = r.requiredText("status");
    const QJsonObject data = r.requiredObject("data");
    // data is read only when every earlier read passed, so the reported error stays the earliest
    // one, and the empty object a failed requiredObject returns is never read.
    if (r.ok()) {
        QString dataError;
        if (auto read = PatientData::fromJson(data, &dataError))
            p.data = std::move(*read);
        else
            r.fail(QStringLiteral("data: ") + dataError);
    }
    return readResult(r, std::move(p), error);
}

OrderedJsonObject NewPatient::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("AppointmentId"), AppointmentId);
    json.insert(QStringLiteral("PatientId"), PatientId);
    json.insert(QStringLiteral("AudioId"), AudioId);
    json.insert(QStringLiteral("message"), message);
    json.insert(QStringLiteral("status"), status);
    json.insert(QStringLiteral("data"), data.toOrderedJson());
    return json;
}
