// The provider's weekly availability.

#include "Models/schedule_model.h"
#include "Services/api_services.h"
#include "Utils/logging.h"

#include <QPointer>

namespace {

const QString kDoctorModule = QStringLiteral("DoctorProfile");

} // namespace

// Returns true only when the service still exists and the call answered.
QCoro::Task<bool> ApiServices::setDocSchedule(QList<ScheduleModel> week) {
    QPointer<ApiServices> self(this);
    // The week is serialised once, and the same bytes are both logged and sent.
    const QByteArray text = scheduleJsonText(week);
    // Working hours only: nothing of a patient or the session is in it.
    toLog(QString::fromUtf8(text), QStringLiteral("storeScheduleData "));
    ApiRequest request = ApiRequest::post(QStringLiteral("storeScheduleData"), kDoctorModule);
    request.withJsonText(text).withJsonContentType().judgedBy(SuccessTest::Status).reporting(Refusal::Silent);
    // The request is moved into the call because it is not used afterwards.
    const std::optional<ApiAnswer> answer = co_await call(std::move(request));
    if (!self)
        co_return false;
    if (!answer)
        toLog(QStringLiteral("the week was not stored"), QStringLiteral("storeScheduleData got this error =>"));
    co_return answer.has_value();
}

// The week, or an empty list when the call fails or the answer cannot be read.
QCoro::Task<QList<ScheduleModel>> ApiServices::getDocSchedule() {
    QPointer<ApiServices> self(this);
    ApiRequest request = ApiRequest::post(QStringLiteral("getDoctorSchedule"), kDoctorModule);
    request.judgedBy(SuccessTest::Status).reporting(Refusal::Silent);
    const std::optional<ApiAnswer> answer = co_await call(std::move(request));
    if (!self || !answer)
        co_return {};
    QList<ScheduleModel> week;
    QString error;
    // The schedule is parsed from the raw body, not from data(). A parse failure looks to the
    // caller the same as a failed call.
    if (!readSchedule(answer->body, &week, &error)) {
        toLog(error, QStringLiteral("getDoctorSchedule got this error =>"));
        co_return {};
    }
    co_return week;
}
