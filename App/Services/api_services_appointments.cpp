// The appointment list's actions, its card actions and the patient search.

#include "Models/appointment_details.h"
#include "Models/json_read.h"
#include "Models/ordered_json.h"
#include "Models/search_patient_model.h"
#include "Services/api_services.h"
#include "Services/appointment_rows.h"
#include "Services/dio_services.h"
#include "Services/hive_services.h"
#include "Services/list_rows.h"
#include "Services/service_registry.h"
#include "Utils/date_extensions.h"
#include "Utils/logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

const QString kModule = QStringLiteral("ParlixNotes");
constexpr QLatin1StringView kApostropheEntity{"&#039;"};

QJsonValue dayValue(const std::optional<QDateTime>& day) {
    return day ? QJsonValue(DateTypes::toNormalDate(*day)) : QJsonValue(QJsonValue::Null);
}

// The server takes its filter from the words of the label the filter shows, count included; "Unread"
// is tested before "Read" because it contains it.
QString filterFlag(const QString& statusLabel) {
    static const std::pair<QLatin1StringView, QLatin1StringView> flags[] = {
        {QLatin1StringView("Unread"), QLatin1StringView("un_read")},
        {QLatin1StringView("Read"), QLatin1StringView("read")},
        {QLatin1StringView("Deleted"), QLatin1StringView("deleted")},
        {QLatin1StringView("Paused"), QLatin1StringView("paused")},
        {QLatin1StringView("Posted"), QLatin1StringView("ehr_status")},
    };
    for (const auto& [word, flag] : flags) {
        if (statusLabel.contains(word))
            return flag;
    }
    return QStringLiteral("all");
}

QJsonObject objectWithApostrophes(const QJsonObject& object) {
    QJsonObject result;
    for (auto it = object.begin(); it != object.end(); ++it)
        result.insert(QString(it.key()).replace(kApostropheEntity, QLatin1String("'")), withApostrophes(it.value()));
    return result;
}

} // namespace

QJsonValue withApostrophes(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString().replace(kApostropheEntity, QLatin1String("'"));
    case QJsonValue::Array: {
        QJsonArray result;
        for (const QJsonValue& element : value.toArray())
            result.append(withApostrophes(element));
        return result;
    }
    case QJsonValue::Object:
        return objectWithApostrophes(value.toObject());
    default:
        return value;
    }
}

std::optional<QList<AppointmentDetails>> readAppointmentRows(const QJsonValue& data, const QByteArray& body,
                                                             const QString& logLabel) {
    if (!data.isArray()) {
        toLog(QStringLiteral("the answer's data is not a list"), logLabel);
        return std::nullopt;
    }
    // An entity can only be in a text when its characters, or an escape of its "&", are in the body.
    const bool mayHoldEntities =
        body.contains(QByteArrayView(kApostropheEntity.data(), kApostropheEntity.size())) || body.contains("\\u0026");
    // One local-offset lookup per day of the list rather than one per row.
    const LocalTimeBatch localTimes;
    return readEachRow<AppointmentDetails>(
        data.toArray(), logLabel, [mayHoldEntities](const QJsonObject& row, QString* error) {
            return AppointmentDetails::fromJson(mayHoldEntities ? objectWithApostrophes(row) : row, error);
        });
}

namespace {

// The list is re-checked every 5 s and mostly comes back as it was: the same text gives the same rows, so an
// unchanged day is neither parsed nor read again. UI thread only, like every caller.
struct LastAnswer {
    QByteArray text;
    QList<AppointmentDetails> rows;
};

LastAnswer& lastAnswer() {
    static LastAnswer last;
    return last;
}

} // namespace

void dropAppointmentAnswerCache() {
    lastAnswer() = LastAnswer{};
}

std::optional<QList<AppointmentDetails>> appointmentsFromAnswer(const ApiRequest& request,
                                                                ApiResult<HttpAnswer> outcome) {
    LastAnswer& last = lastAnswer();
    if (outcome && outcome->statusCode == 200 && !last.text.isNull() && outcome->body == last.text)
        return last.rows;

    const QByteArray text = outcome ? outcome->body : QByteArray();
    // Turned into apostrophes in the text itself, so that a long day is parsed once.
    if (outcome)
        outcome.value().body.replace(QByteArrayView(kApostropheEntity.data(), kApostropheEntity.size()), "'");
    const bool answered = outcome.ok();
    const std::optional<ApiAnswer> answer = ApiServices::evaluate(request, outcome);
    if (!answer)
        return answered ? std::optional(QList<AppointmentDetails>()) : std::nullopt;
    std::optional<QList<AppointmentDetails>> rows =
        readAppointmentRows(answer->data(), answer->body, request.action + QStringLiteral(" got this error "));
    if (!rows)
        return QList<AppointmentDetails>();
    last = LastAnswer{text, *rows};
    return rows;
}

QCoro::Task<std::optional<QList<AppointmentDetails>>> ApiServices::getAppointments(QString statusLabel,
                                                                                   std::optional<QDateTime> day) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("selDate"), dayValue(day));
    body.insert(filterFlag(statusLabel), 1);
    ApiRequest request = ApiRequest::post(QStringLiteral("getAppointmentList"), kModule);
    request.withBody(body).withJsonContentType().reporting(Refusal::Silent);
    // This action alone spells its token header in lower case and names a client of its own.
    request.authorizationName = "authorization";
    request.extraHeaders.append({QByteArrayLiteral("user-agent"), QByteArrayLiteral("Zidedizidov_Uroza")});
    // Sent here rather than through call(): the answer's text is looked at before it is parsed.
    RequestOptions options{headersFor(request), request.contentType};
    ApiResult<HttpAnswer> outcome = co_await getIt<DioServices>().postMethod(request.url, request.body, options);
    if (!self)
        co_return std::nullopt;
    co_return appointmentsFromAnswer(request, std::move(outcome));
}

QCoro::Task<bool> ApiServices::changeAsReadNotes(QString appointmentId, QString action) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("is_read_bookingappointment_id"), appointmentId);
    body.insert(QStringLiteral("action_type"), action);
    ApiRequest request = ApiRequest::post(QStringLiteral("is_read_verification"), kModule);
    request.withBody(body).withJsonContentType().reporting(Refusal::Banner);
    std::optional<ApiAnswer> answer = co_await call(request);
    co_return self&& answer;
}

QCoro::Task<bool> ApiServices::postAndUnpostInEHR(QString appointmentId) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("is_read_bookingappointment_id"), appointmentId);
    body.insert(QStringLiteral("action_type"), QStringLiteral("post_hr"));
    // The status test: HTTP 200 is success unless the answer's status says the server refused, whose
    // message the card then shows instead of a success banner.
    ApiRequest request = ApiRequest::post(QStringLiteral("is_read_verification"), kModule);
    request.withBody(body).judgedBy(SuccessTest::Status).reporting(Refusal::Banner);
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self)
        co_return false;
    // The answer's text stays out of the log: it may name the patient.
    toLog(appointmentId + (answer ? QStringLiteral(" posted or unposted in EHR")
                                  : QStringLiteral(" error throwed from the EHR post url")));
    co_return answer.has_value();
}

QCoro::Task<bool> ApiServices::deleteSOUPNotes(QString appointmentId) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("AppointmentId"), appointmentId);
    ApiRequest request = ApiRequest::post(QStringLiteral("deleteSoapNote"), kModule);
    request.withBody(body).withJsonContentType().reporting(Refusal::Banner);
    std::optional<ApiAnswer> answer = co_await call(request);
    if (!self || !answer)
        co_return false;
    HiveServices& hive = getIt<HiveServices>();
    QList<AppointmentDetails> cached = hive.getLocalAppointments();
    cached.removeIf(
        [&appointmentId](const AppointmentDetails& row) { return row.bookingappointment_id == appointmentId; });
    const bool stored = co_await hive.storeLocalAppointments(std::move(cached));
    // The server has deleted the note; a cache that could not be written is only a stale local copy.
    if (!stored)
        toLog(QStringLiteral("the cached appointments could not be written"), QStringLiteral("deleteSoapNote "));
    co_return true;
}

QCoro::Task<QList<SearchPatientModel>> ApiServices::getPatientList(QString searchText) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("txtSearch"), searchText);
    ApiRequest request = ApiRequest::post(QStringLiteral("getPatientList"), kModule);
    request.withBody(body).withJsonContentType().reporting(Refusal::Silent);
    std::optional<ApiAnswer> answer = co_await call(request);
    if (!self || !answer)
        co_return QList<SearchPatientModel>();
    const QString label = QStringLiteral("Something Went Wrong ! in => getPatientList => ");
    const QJsonValue data = answer->data();
    if (!data.isArray()) {
        toLog(QStringLiteral("the answer's data is not a list"), label);
        co_return QList<SearchPatientModel>();
    }
    co_return readEachRow<SearchPatientModel>(data.toArray(), label, &SearchPatientModel::fromJson);
}
