/*
 * Saves a finished recording by building an upload record and either handing it to an upload job
 * or queueing it for later. onSave picks one of three record forms. A resumed visit keeps its
 * paused ids. An online new visit first registers through addUnknownPerson and uses the returned
 * ids. Anything else is queued with no audio id. onDirect uploads for an existing appointment and
 * marks its id as uploading in the session first. Both handlers emit PcAppointmentLoading and stop
 * early when the recording file is missing.
 */
#include "Bloc/home_screen_pc/pc_appointment_bloc.h"

#include "Models/new_patient.h"
#include "Services/api_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Services/upload_workers.h"
#include "Services/user_messages.h"
#include "Utils/delays.h"
#include "Utils/logging.h"
#include "Utils/text_extensions.h"

#include <QFileInfo>
#include <QPointer>

namespace {

constexpr auto kDayFormat = "yyyy-MM-dd";

// Upload wins over dictate, so a picked file reports "upload" whatever isDictate says.
QString visitKind(const SaveAppointment& event) {
    if (event.isUpload)
        return QStringLiteral("upload");
    return event.isDictate ? QStringLiteral("Dictate") : QStringLiteral("Record");
}

QString audioType(bool isDictate) {
    return isDictate ? QStringLiteral("Dictate") : QStringLiteral("Record");
}

// What every form of the record shares; the ids, the name and the flags differ.
UploadAudioModel commonModel(const SaveAppointment& event, const QString& today, const QString& fileSize) {
    const AddPatient& form = event.addPatient;
    UploadAudioModel model;
    model.patientName = form.patientName.value_or(QString());
    model.fileSize = fileSize;
    model.selDate = today;
    // Every form sends priority "0" and leaves the duration and doctor comments empty.
    model.txtAudioPriority = QStringLiteral("0");
    model.txtAudioType = audioType(event.isDictate);
    model.txtAudioTypeDuration = QString();
    model.txtDocComments = QString();
    model.txtFileLength = event.txtFileLength;
    model.txtGender = form.txtGender;
    model.txtAppTime = form.txtAppTime;
    model.reason = form.txtAppReason;
    model.apptTemplateId = form.apptTemplateId;
    model.apptTemplateTxt = form.apptTemplateTxt;
    model.patientType = form.txtPatientType.value_or(QString());
    model.age = form.txtage.value_or(QString());
    model.is_upload = event.isUpload;
    model.audioCompleted = event.audioCompleted;
    model.recordedPath = event.path;
    return model;
}

// All three ids must be non-empty; a reply missing any of them is treated as no reply.
bool usable(const PatientData& ids) {
    return !ids.appointment_id.isEmpty() && !ids.patient_id.isEmpty() && !ids.audioId.isEmpty();
}

// A recording that is gone cannot be uploaded or queued; saying so beats a promise that never comes true.
bool recordingPresent(const QString& path) {
    // isFile is false both for a missing path and for a directory, so both are refused with
    // kFileMissing.
    if (QFileInfo(path).isFile())
        return true;
    toLog(QStringLiteral("the recording to save is missing"), QStringLiteral("Save appointment "));
    getIt<UserMessages>().showRefusal(PcAppointmentBloc::kFileMissing);
    return false;
}

} // namespace

PcAppointmentBloc::PcAppointmentBloc(QObject* parent)
    : Bloc<PcAppointmentState>(PcAppointmentInitial{}, parent)
    , m_session(getIt<LocalDatas>()) {
    on<ShowAppointment>([this](ShowAppointment event) {
        emitState(PcShowAppointment{{}, event.path, event.txtFileLength, event.audioCompleted});
    });
    on<SaveAppointment>([this](SaveAppointment event) { return onSave(std::move(event)); });
    on<DirectVisitUpload>([this](DirectVisitUpload event) { onDirect(std::move(event)); });
}

UploadAudioModel PcAppointmentBloc::newVisitModel(const SaveAppointment& event, const PatientData& ids,
                                                  const QString& stem, const QString& today, const QString& fileSize) {
    UploadAudioModel model = commonModel(event, today, fileSize);
    // Only a newly registered visit has its patient name and reason capitalized.
    model.patientName = DevDebugExtension::capitalize(model.patientName);
    model.appointment_id = ids.appointment_id;
    model.patient_id = ids.patient_id;
    model.audioId = ids.audioId;
    model.txtFileName = uploadFileName(stem, ids.appointment_id, ids.patient_id);
    if (model.reason)
        model.reason = DevDebugExtension::capitalize(*model.reason);
    // An age of "0" is sent as empty; any other value passes as given.
    if (model.age == QLatin1String("0"))
        model.age = QString();
    model.exsistingAppointment = false;
    return model;
}

UploadAudioModel PcAppointmentBloc::resumedVisitModel(const SaveAppointment& event, const QString& stem,
                                                      const QString& today, const QString& fileSize) {
    UploadAudioModel model = commonModel(event, today, fileSize);
    // Without paused data, a default-constructed PausedData supplies the ids and the name.
    const PausedData paused = event.pausedData.value_or(PausedData{});
    model.appointment_id = paused.appointmentId;
    model.patient_id = paused.patientId;
    model.audioId = paused.audioId;
    model.txtFileName = uploadFileName(stem, paused.appointmentId, paused.patientId);
    model.exsistingAppointment = true;
    return model;
}

UploadAudioModel PcAppointmentBloc::offlineModel(const SaveAppointment& event, const QString& stem,
                                                 const QString& today, const QString& fileSize) {
    UploadAudioModel model = commonModel(event, today, fileSize);
    // With no ids, the file name is the bare stem with nothing appended.
    model.audioId = QString();
    model.txtFileName = stem;
    model.exsistingAppointment = false;
    return model;
}

UploadDirectAppointment PcAppointmentBloc::directJob(const DirectVisitUpload& event, const QString& fileSize,
                                                     const QDateTime& now) {
    UploadDirectAppointment job =
        UploadDirectAppointment::forAppointment(event.appointment, now, event.path, fileSize, event.txtFileLength,
                                                audioType(event.isDictate), event.audioCompleted);
    return job;
}

QCoro::Task<> PcAppointmentBloc::onSave(SaveAppointment event) {
    emitState(PcAppointmentLoading{});
    toLog(event.path, QStringLiteral("Event path =>"));
    const bool online = m_session.isInternetOn;
    // The time is read once, so stem and today always describe the same moment.
    const QDateTime now = Clock::now();
    const QString stem = uploadFileStem(now);
    const QString today = now.toString(QLatin1StringView(kDayFormat));
    // The file check comes after the loading state, so a refusal leaves the controller in
    // PcAppointmentLoading.
    if (!recordingPresent(event.path))
        co_return;
    toLog(event.path, QStringLiteral("Recording path"));
    const QString fileSize = fileSizeString(QFileInfo(event.path).size());

    if (event.pausedData) {
        // A resumed visit keeps its ids online and offline alike, so the queue never registers it anew.
        UploadAudioModel model = resumedVisitModel(event, stem, today, fileSize);
        if (online) {
            toLog(model.txtFileName.value_or(QString()), QStringLiteral("This is the upload audio data => "));
            handOverUpload(std::move(model));
        } else {
            toLog(QStringLiteral("Stored to local data so that we can upload it once the doctor got internet "
                                 "connection"));
            co_await queueUpload(std::move(model));
        }
        co_return;
    }
    // Offline new visits skip registration and go straight to the queue below.
    if (online) {
        toLog(QStringLiteral("registering a new visit"),
              QStringLiteral("Save appointment API Called with this data => "));
        // The session record and the store outlive this controller, so the answer is handled even when the
        // visit pane has closed it meanwhile.
        const std::optional<PatientData> ids = co_await getIt<ApiServices>().addUnknownPerson(visitKind(event));
        // A null reply, or one missing any id, falls through to the queue instead of being
        // dropped.
        if (ids && usable(*ids)) {
            UploadAudioModel model = newVisitModel(event, *ids, stem, today, fileSize);
            toLog(model.txtFileName.value_or(QString()), QStringLiteral("This is the upload audio data => "));
            handOverUpload(std::move(model));
            co_return;
        }
        // Never dropped: without usable ids the visit waits in the queue, which registers it later.
        toLog(QStringLiteral("no usable ids; the recording is queued"), QStringLiteral("Save appointment "));
    }
    toLog(QStringLiteral("Stored to local data so that we can upload it once the doctor got internet connection"));
    co_await queueUpload(offlineModel(event, stem, today, fileSize));
}

void PcAppointmentBloc::onDirect(DirectVisitUpload event) {
    emitState(PcAppointmentLoading{});
    toLog(event.path, QStringLiteral("Recorded Path "));
    if (!recordingPresent(event.path))
        return;
    // An audio id made only of spaces counts as absent.
    if (event.appointment.audioId.value_or(QString()).trimmed().isEmpty()) {
        toLog(QStringLiteral("the appointment has no audio id; nothing uploaded"), QStringLiteral("Direct Visit "));
        getIt<UserMessages>().showRefusal(kNoAudioId);
        return;
    }
    const QDateTime now = Clock::now();
    UploadDirectAppointment job = directJob(event, fileSizeString(QFileInfo(event.path).size()), now);
    toLog(QStringLiteral("Direct Visit Hitted"));
    // The id is recorded and listeners are told before the job starts, so anyone watching the
    // session sees the upload at once.
    m_session.uploadingIds.append(job.appointmentId);
    m_session.notifyUploadsChanged();
    // The task is not awaited; the controller returns while the upload goes on.
    auto running = callUploadInIsolated(std::move(job));
    Q_UNUSED(running); // runs on by itself; it reports only into the session record and the store
}
