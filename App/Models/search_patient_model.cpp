/*
 * Reads one patient search hit and writes it back in a fixed key order. patient_id is read with
 * requiredId, the five optional texts with textOrNull and the age with textForm. toOrderedJson
 * writes each optional field through textOrNullValue.
 */
#include "Models/search_patient_model.h"

#include "Models/json_read.h"

std::optional<SearchPatientModel> SearchPatientModel::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    SearchPatientModel p;
    p.patient_id = r.requiredId("patient_id");
    p.mrn = r.textOrNull("mrn");
    p.patient_fname = r.textOrNull("patient_fname");
    p.patient_lname = r.textOrNull("patient_lname");
    p.patientname = r.textOrNull("patientname");
    p.gender = r.textOrNull("gender");
    // The age is read into the model, but toOrderedJson does not write it, so a round trip loses
    // it.
    p.patient_age = r.textForm("patient_age");
    return readResult(r, std::move(p), error);
}

OrderedJsonObject SearchPatientModel::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("patient_id"), patient_id);
    json.insert(QStringLiteral("mrn"), textOrNullValue(mrn));
    json.insert(QStringLiteral("patient_fname"), textOrNullValue(patient_fname));
    json.insert(QStringLiteral("patient_lname"), textOrNullValue(patient_lname));
    json.insert(QStringLiteral("patientname"), textOrNullValue(patientname));
    json.insert(QStringLiteral("gender"), textOrNullValue(gender));
    return json;
}
