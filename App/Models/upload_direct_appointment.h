#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

struct AppointmentDetails;

// The recording of a listed appointment of a known patient, handed to an upload worker in memory.
struct UploadDirectAppointment {
    QString fileSize;
    QString txtFileLength;
    QString txtFileName;
    QString txtAudioType; // "Dictate" or "Record"
    QDateTime apptDateTime;
    QString patientId;
    QString appointmentId;
    QString audioId;
    QString recordedPath;
    bool audioCompleted = false;

    // The upload of a recording of `appointment`: its own appointment, patient and audio ids (an empty
    // audio id when it has none), the file name made of `now`, and its day and start time (`now` when
    // they cannot be read).
    static UploadDirectAppointment forAppointment(const AppointmentDetails& appointment, const QDateTime& now,
                                                  QString recordedPath, QString fileSize, QString fileLength,
                                                  QString audioType, bool completed);
};

// The appointment's appDate and start_time read together as "MM/dd/yyyy hh:mm a" (local time); nothing when either
// is missing or unreadable, in which case the builders use the present moment.
std::optional<QDateTime> appointmentDateTime(const AppointmentDetails& appointment);
