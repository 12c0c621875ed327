#include "Bloc/add_appointment/add_appointment_bloc.h"

#include "Bloc/add_appointment/patient_form_rules.h"
#include "Bloc/home_screen_pc/pc_appointment_bloc.h"
#include "Models/new_patient.h"
#include "Services/api_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Services/upload_workers.h"
#include "Services/user_messages.h"
#include "Utils/date_extensions.h"
#include "Utils/delays.h"
#include "Utils/logging.h"

#include <QFileInfo>

using namespace add_appointment;

namespace {

// What the save hands to the upload, in the save-and-upload controller's own terms, so that both saves
// build their records by one set of rules.
SaveAppointment asSave(const StartUploadEvent& event, bool completed, const std::optional<PausedData>& pausedData) {
    SaveAppointment save;
    save.path = event.recordingPath;
    save.audioCompleted = completed;
    save.addPatient = event.addPatient;
    save.isUpload = event.isUpload;
    save.isDictate = event.isDictate;
    save.txtFileLength = event.fileLength;
    save.pausedData = pausedData;
    return save;
}

QString timeStem() {
    return DatePattern::format(Clock::now(), QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
}

QString sizeOf(const QString& path) {
    return AddAppointmentBloc::getFileSizeString(QFileInfo(path).size());
}

void queueOffline(SaveAppointment save, QString stem, QString today) {
    toLog(QStringLiteral("Stored to local data so that we can upload it once the doctor got internet connection"),
          QStringLiteral("message "));
    const UploadAudioModel model = PcAppointmentBloc::offlineModel(save, stem, today, sizeOf(save.path));
    auto task = queueUpload(model);
    Q_UNUSED(task);
}

// Runs on after the page and its controller have gone: it holds only the save's data and the
// process-wide services.
QCoro::Task<> registerAndUpload(ApiServices& api, SaveAppointment save, QString stem, QString today) {
    const QString kind = save.isUpload    ? QStringLiteral("upload")
                         : save.isDictate ? QStringLiteral("Dictate")
                                          : QStringLiteral("Record");
    const std::optional<PatientData> ids = co_await api.addUnknownPerson(kind);
    if (!ids) {
        // The server may be unreachable or have refused; the recording waits in the queue rather than
        // being dropped, and the queue registers it afresh.
        toLog(QStringLiteral("registration gave no visit; the recording is queued"),
              QStringLiteral("StartUploadEvent "));
        queueOffline(std::move(save), std::move(stem), std::move(today));
        co_return;
    }
    UploadAudioModel model = PcAppointmentBloc::newVisitModel(save, *ids, stem, today, sizeOf(save.path));
    patient_form::logPatientData(model.toJson(), QStringLiteral("This is the upload audio data => "));
    handOverUpload(std::move(model));
}

} // namespace

AddAppointmentBloc::AddAppointmentBloc(bool completed, std::optional<PausedData> pausedData, QObject* parent)
    : Bloc<UpdateState>(UpdateState{}, parent)
    , m_session(getIt<LocalDatas>())
    , m_api(getIt<ApiServices>())
    , m_messages(getIt<UserMessages>())
    , m_completed(completed)
    , m_pausedData(std::move(pausedData)) {
    on<ChangeGender>([this](ChangeGender event) { emitState(UpdateState{event.genderIndex, {}, {}, {}, {}}); });
    on<ChangePatientType>([this](ChangePatientType event) {
        emitState(UpdateState{{}, std::move(event.patientType), {}, {}, {}});
    });
    // The page keeps its own date and time; these only rebuild it.
    on<ChangeAppointmentDate>([this](ChangeAppointmentDate) { emitState(UpdateState{}); });
    on<ChangeAppointmentTime>([this](ChangeAppointmentTime) { emitState(UpdateState{}); });
    on<ChangeTemplate>([this](ChangeTemplate event) {
        emitState(UpdateState{{}, {}, {}, std::move(event.templateModel), {}});
    });
    on<UpdateValues>([this](UpdateValues event) {
        emitState(UpdateState{event.genderIndex,
                              QStringLiteral("Established Patient"),
                              std::move(event.patientName),
                              {},
                              std::move(event.age)});
    });
    on<StartUploadEvent>([this](StartUploadEvent event) { onStartUpload(std::move(event)); });
}

AddAppointmentBloc::~AddAppointmentBloc() = default;

QString AddAppointmentBloc::getFileSizeString(qint64 bytes) {
    return fileSizeString(bytes);
}

void AddAppointmentBloc::onStartUpload(StartUploadEvent event) {
    const bool online = m_session.isInternetOn;
    const QString stem = timeStem();
    const QString today = DateTypes::toNormalDate(Clock::now());
    if (!patient_form::recordingReadable(event.recordingPath)) {
        toLog(QStringLiteral("the recording to save is missing or unreadable; nothing was saved"),
              QStringLiteral("StartUploadEvent "));
        m_messages.showRefusal(QString(PcAppointmentBloc::kFileMissing));
        return;
    }
    SaveAppointment save = asSave(event, m_completed, m_pausedData);
    if (!online && m_pausedData) {
        // Queued with its ids, so that the queue uploads it to the paused visit instead of registering a
        // new one.
        toLog(QStringLiteral("Stored to local data so that we can upload it once the doctor got internet connection"),
              QStringLiteral("message "));
        auto task = queueUpload(PcAppointmentBloc::resumedVisitModel(save, stem, today, sizeOf(save.path)));
        Q_UNUSED(task);
        return;
    }
    if (!online) {
        queueOffline(std::move(save), stem, today);
        return;
    }
    if (!m_pausedData) {
        patient_form::logPatientData(event.addPatient.toJson(),
                                     QStringLiteral("Save appointment API Called with this data => "));
        auto task = registerAndUpload(m_api, std::move(save), stem, today);
        Q_UNUSED(task);
        return;
    }
    // A resumed visit keeps its ids; this page has never marked it as an existing appointment.
    UploadAudioModel model = PcAppointmentBloc::resumedVisitModel(save, timeStem(), today, sizeOf(save.path));
    model.exsistingAppointment = false;
    patient_form::logPatientData(model.toJson(), QStringLiteral("This is the upload audio data => "));
    handOverUpload(std::move(model));
}
