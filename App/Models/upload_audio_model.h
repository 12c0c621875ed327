#pragma once

#include "Models/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// One recording to upload; the element of the pending-upload queue. The key names (exsistingAppointment
// included) and the reading defaults must keep reading queues written by earlier versions.
struct UploadAudioModel {
    bool is_upload = false; // a picked audio file, not a recording made here
    QString patientName;
    std::optional<QString> appointment_id;
    std::optional<QString> fileSize;
    std::optional<QString> patient_id;
    std::optional<QString> selDate;
    std::optional<QString> txtAudioPriority;
    std::optional<QString> txtAudioType;
    std::optional<QString> txtAudioTypeDuration;
    std::optional<QString> txtDocComments;
    std::optional<QString> txtFileLength;
    std::optional<QString> txtFirstName;
    std::optional<QString> txtLastName;
    std::optional<QString> txtGender;
    std::optional<QString> txtIsAddendum;
    std::optional<QString> txtFileName;
    std::optional<QString> txtAppTime;
    std::optional<QString> reason;
    std::optional<QString> recordedPath;
    QString patientType;
    std::optional<QString> apptTemplateTxt;
    std::optional<QString> apptTemplateId;
    QString age;
    QString audioId;
    bool audioCompleted = false;
    bool exsistingAppointment = false;

    // Fails without patientName, patientType, age, audioId or audioCompleted, or with a value of the wrong kind.
    static std::optional<UploadAudioModel> fromJson(const QJsonObject& json, QString* error = nullptr);
    // All 26 keys in the stored order; unset texts as null.
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};

// The upload file name's first part: the time of saving as "yyyy_MM_dd_HH_mm_ss". A queued entry holds this
// alone until its visit is registered.
QString uploadFileStem(const QDateTime& savedAt);
// The whole upload file name: the stem, "_", then the appointment and the patient id with nothing between
// them, then ".mp3" (the server's naming, whatever the file's real format).
QString uploadFileName(const QString& stem, const QString& appointmentId, const QString& patientId);

Q_DECLARE_METATYPE(UploadAudioModel)
