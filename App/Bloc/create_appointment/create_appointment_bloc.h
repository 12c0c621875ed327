#pragma once

#include "Bloc/bloc.h"
#include "Models/direct_appointment.h"
#include "Models/template_model.h"

#include <QDateTime>
#include <QString>
#include <QTime>

#include <qcoro/qcorotask.h>

#include <optional>

class ApiServices;

// Other controllers have states named the same; these are CreateAppointmentBloc's own.
namespace create_appointment {

struct CreateAppointmentEvent {};
struct ChangePatientType : CreateAppointmentEvent {
    QString visitType;
};
// The form keeps the day and the time itself; the controller only redraws it.
struct ChangeAppointmentDate : CreateAppointmentEvent {
    QDateTime day;
};
struct ChangeAppointmentTime : CreateAppointmentEvent {
    QTime time;
};
struct ChangeTemplate : CreateAppointmentEvent {
    std::optional<TemplateModel> chosen;
};
// A patient picked from the search: an established patient with that gender, name and age.
struct UpdateValues : CreateAppointmentEvent {
    int genderIndex = 0;
    std::optional<QString> patientName;
    std::optional<QString> age;
};
struct CreateDirectAppointment : CreateAppointmentEvent {
    DirectAppointment appointment;
};

// What the form takes over when it redraws; each value is only applied when present.
struct UpdateState {
    std::optional<int> genderIndex;
    std::optional<QString> visitType;
    std::optional<QString> patientName;
    std::optional<TemplateModel> chosenTemplate;
    std::optional<QString> age;
};

} // namespace create_appointment

// The new-appointment form's controller: it carries the form's choices back to it and creates the
// appointment on the server.
class CreateAppointmentBloc : public Bloc<create_appointment::UpdateState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateAppointmentBloc)
public:
    explicit CreateAppointmentBloc(ApiServices& api, QObject* parent = nullptr);
    ~CreateAppointmentBloc() override;

signals:
    // The server has answered a CreateDirectAppointment: whether it took the appointment. Not sent once
    // the controller is closed.
    void appointmentSent(bool accepted, const QString& patientName);

private:
    QCoro::Task<> create(create_appointment::CreateDirectAppointment event);

    ApiServices& m_api;
};
