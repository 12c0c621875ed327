/*
 * Builds the in-memory upload of a listed appointment's recording from that appointment and the
 * moment of saving. appointmentDateTime joins the appointment's day and start time into one parsed
 * time, and forAppointment falls back to the moment of saving when that gives nothing.
 */
#include "Models/upload_direct_appointment.h"

#include "Models/appointment_details.h"
#include "Models/json_read.h"
#include "Models/upload_audio_model.h"

std::optional<QDateTime> appointmentDateTime(const AppointmentDetails& appointment) {
    // If either part is missing, nothing is returned before any parsing is tried.
    if (!appointment.appDate || !appointment.start_time)
        return std::nullopt;
    return parseMonthDayYearTime(*appointment.appDate + QLatin1Char(' ') + *appointment.start_time);
}

UploadDirectAppointment UploadDirectAppointment::forAppointment(const AppointmentDetails& appointment,
                                                                const QDateTime& now, QString recordedPath,
                                                                QString fileSize, QString fileLength, QString audioType,
                                                                bool completed) {
    UploadDirectAppointment upload;
    upload.fileSize = std::move(fileSize);
    upload.txtFileLength = std::move(fileLength);
    upload.txtFileName = uploadFileName(uploadFileStem(now), appointment.bookingappointment_id, appointment.patient_id);
    upload.txtAudioType = std::move(audioType);
    // The same `now` serves both the file-name stem and this fallback, so in that case both name
    // the same instant.
    upload.apptDateTime = appointmentDateTime(appointment).value_or(now);
    upload.patientId = appointment.patient_id;
    upload.appointmentId = appointment.bookingappointment_id;
    upload.audioId = appointment.audioId.value_or(QString());
    upload.recordedPath = std::move(recordedPath);
    upload.audioCompleted = completed;
    return upload;
}
