/*
 * Builds the JSON for a new patient and appointment, inserting all twelve keys in a fixed order.
 * Every key is inserted whether or not its field is set; textOrNullValue decides how an unset
 * field is written. The header's toJson turns this ordered object into a plain QJsonObject.
 */
#include "Models/add_patient.h"

#include "Models/json_read.h"

OrderedJsonObject AddPatient::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("patientName"), textOrNullValue(patientName));
    json.insert(QStringLiteral("txtMRN"), textOrNullValue(txtMRN));
    json.insert(QStringLiteral("txtGender"), textOrNullValue(txtGender));
    json.insert(QStringLiteral("txtAppDate"), textOrNullValue(txtAppDate));
    json.insert(QStringLiteral("txtAppTime"), textOrNullValue(txtAppTime));
    json.insert(QStringLiteral("txtAppReason"), textOrNullValue(txtAppReason));
    json.insert(QStringLiteral("txtPatientType"), textOrNullValue(txtPatientType));
    json.insert(QStringLiteral("patient_id"), textOrNullValue(patient_id));
    json.insert(QStringLiteral("txtdobdate"), textOrNullValue(txtdobdate));
    json.insert(QStringLiteral("txtage"), textOrNullValue(txtage));
    json.insert(QStringLiteral("apptTemplateId"), textOrNullValue(apptTemplateId));
    json.insert(QStringLiteral("apptTemplateTxt"), textOrNullValue(apptTemplateTxt));
    return json;
}
