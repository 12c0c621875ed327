#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class StandInServer;
class StandInHome;

// The audio upload of a visit, which a short while later turns the appointment into a finished note, as
// transcription would. Faults of status, delay and dropped connections come from the server's own knobs
// (setFault on "addHSeekerAppAudioContent"); the knob here covers an answer of the right status with the
// wrong contents.
class StandInUploads : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInUploads)
public:
    StandInUploads(StandInServer& server, StandInHome& home);

    // How long an accepted upload stays "Audio uploaded" before its note is there; zero keeps it there.
    void setTranscriptionDelay(std::chrono::milliseconds delay) { m_transcriptionDelay = delay; }
    // Uploads answer 200 with this `status` in the body (e.g. "fail"); none answers "success".
    void setUploadBodyStatus(std::optional<QString> status) { m_uploadBodyStatus = std::move(status); }

    // Uploads accepted so far and the bytes of their files.
    int acceptedUploads() const { return m_accepted; }
    qint64 acceptedBytes() const { return m_acceptedBytes; }

signals:
    void noteReady(const QString& appointmentId);

private:
    void install(StandInServer& server);
    void finishLater(const QString& appointmentId);

    StandInHome& m_home;
    std::chrono::milliseconds m_transcriptionDelay{3000};
    std::optional<QString> m_uploadBodyStatus;
    int m_accepted = 0;
    qint64 m_acceptedBytes = 0;
};

// Adds the upload action to the server; installHomeServicesActions must have run.
void installUploadActions(StandInServer& server);
StandInUploads& standInUploads(StandInServer& server);
