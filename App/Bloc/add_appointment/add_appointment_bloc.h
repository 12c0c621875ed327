#pragma once

#include "Bloc/bloc.h"
#include "Models/add_patient.h"
#include "Models/paused_data.h"
#include "Models/template_model.h"

#include <QDateTime>
#include <QString>
#include <QTime>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

class ApiServices;
class LocalDatas;
class UserMessages;

// Other controllers have events named alike; these are the add-patient page's own.
namespace add_appointment {

struct AddAppointmentEvent {};
struct ChangeGender : AddAppointmentEvent {
    int genderIndex = 0;
};
struct ChangePatientType : AddAppointmentEvent {
    QString patientType;
};
struct ChangeAppointmentDate : AddAppointmentEvent {
    QDateTime date;
};
struct ChangeAppointmentTime : AddAppointmentEvent {
    QTime time;
};
struct ChangeTemplate : AddAppointmentEvent {
    std::optional<TemplateModel> templateModel;
};
// A patient picked in the search.
struct UpdateValues : AddAppointmentEvent {
    int genderIndex = 0;
    QString mrn;
    std::optional<QString> patientName;
    std::optional<QString> age;
};
// The finished recording and the page's patient data: register, upload or queue it.
struct StartUploadEvent : AddAppointmentEvent {
    AddPatient addPatient;
    bool isDictate = false;
    QString recordingPath;
    QString fileLength;
    bool isUpload = false; // a picked audio file
};

// Only what the last event carried; the page keeps whatever a state leaves out.
struct UpdateState {
    std::optional<int> genderIndex;
    std::optional<QString> patientType;
    std::optional<QString> patientName;
    std::optional<TemplateModel> templateModel;
    std::optional<QString> age;
};

} // namespace add_appointment

// The add-patient page's controller. Its field events echo the page's choices back as states; its save
// registers the visit with the server and hands the recording to the upload, or queues it while offline.
// The save's work goes on after the page and this controller have closed.
class AddAppointmentBloc : public Bloc<add_appointment::UpdateState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddAppointmentBloc)
public:
    AddAppointmentBloc(bool completed, std::optional<PausedData> pausedData, QObject* parent = nullptr);
    ~AddAppointmentBloc() override;

    // "500 b", "1 kb", "1024 kb", "5 mb": the byte count over the largest power of 1024 not above it,
    // rounded, and its unit. 0 bytes is "0 b"; terabytes are the largest unit.
    static QString getFileSizeString(qint64 bytes);

private:
    void onStartUpload(add_appointment::StartUploadEvent event);

    LocalDatas& m_session;
    ApiServices& m_api;
    UserMessages& m_messages;
    bool m_completed;
    std::optional<PausedData> m_pausedData;
};
