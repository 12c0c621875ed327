/*
 * Turns each form event into an UpdateState that carries only that event's value and leaves the
 * other values empty, and sends CreateDirectAppointment to the server. The date and time events
 * emit an empty state only so that the form redraws.
 */
#include "Bloc/create_appointment/create_appointment_bloc.h"

#include "Services/api_services.h"

#include <QPointer>

using namespace create_appointment;

namespace {

const QString kEstablishedPatient = QStringLiteral("Established Patient");

} // namespace

CreateAppointmentBloc::CreateAppointmentBloc(ApiServices& api, QObject* parent)
    : Bloc(UpdateState{}, parent)
    , m_api(api) {
    on<ChangePatientType>([this](ChangePatientType event) {
        UpdateState state;
        state.visitType = std::move(event.visitType);
        emitState(std::move(state));
    });
    on<ChangeAppointmentDate>([this](ChangeAppointmentDate) { emitState(UpdateState{}); });
    on<ChangeAppointmentTime>([this](ChangeAppointmentTime) { emitState(UpdateState{}); });
    on<ChangeTemplate>([this](ChangeTemplate event) {
        UpdateState state;
        state.chosenTemplate = std::move(event.chosen);
        emitState(std::move(state));
    });
    on<UpdateValues>([this](UpdateValues event) {
        UpdateState state;
        state.genderIndex = event.genderIndex;
        state.visitType = kEstablishedPatient;
        state.patientName = std::move(event.patientName);
        state.age = std::move(event.age);
        emitState(std::move(state));
    });
    // Returning the task lets Bloc::on discard it, and the request runs on after add() returns.
    on<CreateDirectAppointment>([this](CreateDirectAppointment event) { return create(std::move(event)); });
}

CreateAppointmentBloc::~CreateAppointmentBloc() = default;

QCoro::Task<> CreateAppointmentBloc::create(CreateDirectAppointment event) {
    QPointer self(this);
    // The name is copied before the appointment is moved into the call, so the signal can still
    // name the patient.
    const QString name = event.appointment.PatientName;
    const bool accepted = co_await m_api.createDirectAppointment(std::move(event.appointment));
    // A deleted or closed controller sends no answer.
    if (!self || isClosed())
        co_return;
    emit appointmentSent(accepted, name);
}
