#pragma once

#include "Bloc/bloc.h"
#include "Models/add_patient.h"
#include "Models/appointment_details.h"
#include "Models/paused_data.h"
#include "Models/upload_audio_model.h"
#include "Models/upload_direct_appointment.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

class LocalDatas;
struct PatientData;

struct PcAppointmentEvent {};
// The recording is finished (stopped, or a file was picked): the patient form beside it can be saved.
struct ShowAppointment : PcAppointmentEvent {
    QString path;
    bool audioCompleted = false; // marked "Completed", and always for a picked file
    QString txtFileLength;       // "H:MM:SS"; "0:00:00" for a picked file
};
// The new-patient form's save.
struct SaveAppointment : PcAppointmentEvent {
    QString path;
    bool audioCompleted = false;
    AddPatient addPatient;
    bool isUpload = false; // a picked file
    bool isDictate = false;
    QString txtFileLength;
    std::optional<PausedData> pausedData; // a resumed paused visit keeps its ids
};
// The save of a selected appointment of a named patient.
struct DirectVisitUpload : PcAppointmentEvent {
    QString path;
    bool audioCompleted = false;
    AppointmentDetails appointment;
    bool isDictate = false;
    QString txtFileLength;
};

struct PcAppointmentStateBase {};
struct PcAppointmentInitial : PcAppointmentStateBase {};
// A save was made; the controller stays here.
struct PcAppointmentLoading : PcAppointmentStateBase {};
struct PcShowAppointment : PcAppointmentStateBase {
    QString path;
    QString txtFileLength;
    bool audioCompleted = false;
};
using PcAppointmentState = std::variant<PcAppointmentInitial, PcAppointmentLoading, PcShowAppointment>;

// The save-and-upload controller beside the recorder: registers a new visit when needed and hands the
// recording to an upload job, or queues it while offline. It never waits for an upload, and work it started
// goes on after it is closed (the jobs report only into the session record and the local store).
class PcAppointmentBloc : public Bloc<PcAppointmentState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PcAppointmentBloc)
public:
    explicit PcAppointmentBloc(QObject* parent = nullptr);

    // The three forms of the record a save uploads or queues. `stem` is the save's local time as
    // "yyyy_MM_dd_HH_mm_ss", `today` its day as "yyyy-MM-dd".
    static UploadAudioModel newVisitModel(const SaveAppointment& event, const PatientData& ids, const QString& stem,
                                          const QString& today, const QString& fileSize);
    static UploadAudioModel resumedVisitModel(const SaveAppointment& event, const QString& stem, const QString& today,
                                              const QString& fileSize);
    static UploadAudioModel offlineModel(const SaveAppointment& event, const QString& stem, const QString& today,
                                         const QString& fileSize);
    static UploadDirectAppointment directJob(const DirectVisitUpload& event, const QString& fileSize,
                                             const QDateTime& now);

    static constexpr QLatin1StringView kNoAudioId{"This visit has no audio id; the recording was not uploaded"};
    static constexpr QLatin1StringView kFileMissing{"The recording could not be found; it was not uploaded"};

private:
    QCoro::Task<> onSave(SaveAppointment event);
    void onDirect(DirectVisitUpload event);

    LocalDatas& m_session;
};
