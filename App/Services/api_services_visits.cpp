// Creating appointments and registering new recordings with the server.

#include "Models/direct_appointment.h"
#include "Models/new_patient.h"
#include "Models/ordered_json.h"
#include "Services/api_services.h"
#include "Utils/delays.h"
#include "Utils/logging.h"

#include <QPointer>

namespace {

const QString kModule = QStringLiteral("ParlixNotes");

// What an answer said, for the log: its status and message, never the rest of its body.
QString summaryOf(const ApiAnswer& answer) {
    // An envelope without the status key gives empty status text. An answer without a message
    // shows "none", e.g. "HTTP 200, status …, message none".
    return QStringLiteral("HTTP %1, status %2, message %3")
        .arg(answer.statusCode)
        .arg(answer.envelope.value(StoreRetriveKeys::statusKey).toString(),
             answer.message().value_or(QStringLiteral("none")));
}

} // namespace

QCoro::Task<bool> ApiServices::createDirectAppointment(DirectAppointment appointment) {
    QPointer<ApiServices> self(this);
    ApiRequest request = ApiRequest::post(QStringLiteral("addDirectVisitMobile"), kModule);
    // The body keeps the key order that toOrderedJson gives it, and success is judged by the
    // status test.
    request.withBody(appointment.toOrderedJson()).judgedBy(SuccessTest::Status).reporting(Refusal::Silent).sentOnce();
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self)
        co_return false;
    if (!answer) {
        toLog(QStringLiteral("no appointment was made"), QStringLiteral("Appointment not created with this error "));
        co_return false;
    }
    toLog(summaryOf(*answer), QStringLiteral("Appointment Created "));
    co_return true;
}

QCoro::Task<std::optional<PatientData>> ApiServices::addUnknownPerson(QString audioType) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("txtAudioType"), audioType);
    // Only the local time of day in 24-hour form is sent, e.g. "14:05", with no date.
    body.insert(QStringLiteral("usrSysTime"), Clock::now().toString(QStringLiteral("HH:mm")));
    ApiRequest request = ApiRequest::post(QStringLiteral("addUnknownAppAudioContent"), kModule);
    request.withBody(body).withJsonContentType().reporting(Refusal::MessageOrFallback).sentOnce();
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self || !answer)
        co_return std::nullopt;
    QString why;
    // NewPatient is read from the whole envelope, not only from data. Any reason it gives in `why`
    // is passed on to reportUnreadable.
    std::optional<NewPatient> created = NewPatient::fromJson(answer->envelope, &why);
    if (!created) {
        reportUnreadable(request, why);
        co_return std::nullopt;
    }
    const PatientData& ids = created->data;
    // An empty id would file the recording under no visit at all.
    if (ids.appointment_id.isEmpty() || ids.patient_id.isEmpty() || ids.audioId.isEmpty()) {
        reportUnreadable(request, QStringLiteral("the answer lacks an appointment, patient or audio id"));
        co_return std::nullopt;
    }
    toLog(QStringLiteral("appointment %1, patient %2, audio %3").arg(ids.appointment_id, ids.patient_id, ids.audioId),
          QStringLiteral("Unkonw Created "));
    // Only the three ids go back to the caller; the rest of NewPatient is dropped.
    co_return ids;
}
