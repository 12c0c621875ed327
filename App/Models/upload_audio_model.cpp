/*
 * Converts a queued recording between JSON and UploadAudioModel, and builds the upload's file
 * name. fromJson reads every key through one JsonReader, and readResult decides from the reader
 * whether a model comes back. toOrderedJson writes the same keys in the same order, with unset
 * optional texts as JSON null. The two name helpers are used in sequence: uploadFileStem fixes the
 * time of saving, and uploadFileName later adds the ids to that stem.
 */
#include "Models/upload_audio_model.h"

#include "Models/json_read.h"

std::optional<UploadAudioModel> UploadAudioModel::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    UploadAudioModel m;
    // is_upload and exsistingAppointment are read with flag, while audioCompleted is read with
    // requiredFlag; of the three booleans, only audioCompleted is listed among the keys whose
    // absence fails the read.
    m.is_upload = r.flag("is_upload");
    m.patientName = r.requiredText("patientName");
    // Each optional text read here stays none when the reader finds nothing usable; toOrderedJson
    // then writes it as null rather than an empty text.
    m.appointment_id = r.textOrNull("appointment_id");
    m.fileSize = r.textOrNull("fileSize");
    m.patient_id = r.textOrNull("patient_id");
    m.selDate = r.textOrNull("selDate");
    m.txtAudioPriority = r.textOrNull("txtAudioPriority");
    m.txtAudioType = r.textOrNull("txtAudioType");
    m.txtAudioTypeDuration = r.textOrNull("txtAudioTypeDuration");
    m.txtDocComments = r.textOrNull("txtDocComments");
    m.txtFileLength = r.textOrNull("txtFileLength");
    m.txtFirstName = r.textOrNull("txtFirstName");
    m.txtLastName = r.textOrNull("txtLastName");
    m.txtGender = r.textOrNull("txtGender");
    m.txtIsAddendum = r.textOrNull("txtIsAddendum");
    m.txtFileName = r.textOrNull("txtFileName");
    m.txtAppTime = r.textOrNull("txtAppTime");
    m.reason = r.textOrNull("reason");
    m.recordedPath = r.textOrNull("recordedPath");
    m.patientType = r.requiredText("patientType");
    m.apptTemplateTxt = r.textOrNull("apptTemplateTxt");
    m.apptTemplateId = r.textOrNull("apptTemplateId");
    m.age = r.requiredText("age");
    m.audioId = r.requiredText("audioId");
    m.audioCompleted = r.requiredFlag("audioCompleted");
    m.exsistingAppointment = r.flag("exsistingAppointment");
    return readResult(r, std::move(m), error);
}

// Keys are inserted in the order the stored queue uses, and insertion order is the order written
// out, so reordering these lines changes the stored text.
OrderedJsonObject UploadAudioModel::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("is_upload"), is_upload);
    json.insert(QStringLiteral("patientName"), patientName);
    json.insert(QStringLiteral("appointment_id"), textOrNullValue(appointment_id));
    json.insert(QStringLiteral("fileSize"), textOrNullValue(fileSize));
    json.insert(QStringLiteral("patient_id"), textOrNullValue(patient_id));
    json.insert(QStringLiteral("selDate"), textOrNullValue(selDate));
    json.insert(QStringLiteral("txtAudioPriority"), textOrNullValue(txtAudioPriority));
    json.insert(QStringLiteral("txtAudioType"), textOrNullValue(txtAudioType));
    json.insert(QStringLiteral("txtAudioTypeDuration"), textOrNullValue(txtAudioTypeDuration));
    json.insert(QStringLiteral("txtDocComments"), textOrNullValue(txtDocComments));
    json.insert(QStringLiteral("txtFileLength"), textOrNullValue(txtFileLength));
    json.insert(QStringLiteral("txtFirstName"), textOrNullValue(txtFirstName));
    json.insert(QStringLiteral("txtLastName"), textOrNullValue(txtLastName));
    json.insert(QStringLiteral("txtGender"), textOrNullValue(txtGender));
    json.insert(QStringLiteral("txtIsAddendum"), textOrNullValue(txtIsAddendum));
    json.insert(QStringLiteral("txtFileName"), textOrNullValue(txtFileName));
    json.insert(QStringLiteral("txtAppTime"), textOrNullValue(txtAppTime));
    json.insert(QStringLiteral("reason"), textOrNullValue(reason));
    json.insert(QStringLiteral("recordedPath"), textOrNullValue(recordedPath));
    json.insert(QStringLiteral("patientType"), patientType);
    json.insert(QStringLiteral("apptTemplateTxt"), textOrNullValue(apptTemplateTxt));
    json.insert(QStringLiteral("apptTemplateId"), textOrNullValue(apptTemplateId));
    json.insert(QStringLiteral("age"), age);
    json.insert(QStringLiteral("audioId"), audioId);
    json.insert(QStringLiteral("audioCompleted"), audioCompleted);
    json.insert(QStringLiteral("exsistingAppointment"), exsistingAppointment);
    return json;
}

// The pattern is zero-padded and uses the 24-hour clock, so stems sort by time as plain text; two
// saves within the same second get the same stem.
QString uploadFileStem(const QDateTime& savedAt) {
    return savedAt.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
}

QString uploadFileName(const QString& stem, const QString& appointmentId, const QString& patientId) {
    // Example: stem S, appointment "12" and patient "345" give S + "_12345.mp3"; because nothing
    // separates the ids, appointment "1" with patient "2345" gives the very same name.
    return stem + QLatin1Char('_') + appointmentId + patientId + QStringLiteral(".mp3");
}
