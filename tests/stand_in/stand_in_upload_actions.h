#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class StandInServer;
class StandInHome;

// The visit uploads: registering a new visit (a placeholder appointment of an unnamed patient) and the
// audio upload, which a short while later turns the appointment into a finished note, as transcription
// would. Faults of status, delay and dropped connections come from the server's own knobs (setFault on
// "addUnknownAppAudioContent" or "addHSeekerAppAudioContent"); the knobs here cover answers of the right
// status with the wrong contents.
class StandInUploads : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInUploads)
public:
    StandInUploads(StandInServer& server, StandInHome& home);

    // How long an accepted upload stays "Audio uploaded" before its note is there; zero keeps it there.
    void setTranscriptionDelay(std::chrono::milliseconds delay) { m_transcriptionDelay = delay; }
    // Registrations answer 200 and "success" but with empty ids.
    void setRegistrationWithoutIds(bool without) { m_registrationWithoutIds = without; }
    // Uploads answer 200 with this `status` in the body (e.g. "fail"); none answers "success".
    void setUploadBodyStatus(std::optional<QString> status) { m_uploadBodyStatus = std::move(status); }

    // Uploads accepted so far and the bytes of their files.
    int acceptedUploads() const { return m_accepted; }
    qint64 acceptedBytes() const { return m_acceptedBytes; }

signals:
    void noteReady(const QString& appointmentId);

private:
    void install(StandInServer& server);
    QJsonObject registerVisit(const QString& kind);
    void finishLater(const QString& appointmentId);

    StandInHome& m_home;
    std::chrono::milliseconds m_transcriptionDelay{3000};
    bool m_registrationWithoutIds = false;
    std::optional<QString> m_uploadBodyStatus;
    int m_nextId = 501;
    int m_accepted = 0;
    qint64 m_acceptedBytes = 0;
};

// Adds the upload actions to the server; installHomeServicesActions must have run.
void installUploadActions(StandInServer& server);
StandInUploads& standInUploads(StandInServer& server);
