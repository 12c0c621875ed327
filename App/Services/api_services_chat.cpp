// The scribe chat's partner and history, the scribe's card, and the bell's notifications.

#include "Models/json_read.h"
#include "Models/notifications_model.h"
#include "Models/scribe_detail.h"
#include "Models/support_model.h"
#include "Services/api_services.h"
#include "Services/dio_services.h"
#include "Services/http_services.h"
#include "Services/list_rows.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"
#include "Utils/logging.h"

#include <QJsonArray>
#include <QPointer>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// getNotification waits this long before each request it sends.
constexpr std::chrono::milliseconds kNotificationWait = 3s;

// The first element of a list `data`; logged and nothing when there is none.
std::optional<QJsonObject> firstObject(const QJsonValue& data, const QString& logLabel) {
    const QJsonArray list = data.toArray();
    // A non-list data, an empty list and a first element that is not an object all end the same
    // way, with one log line and nothing. Any elements after the first are ignored.
    if (!data.isArray() || list.isEmpty() || !list.first().isObject()) {
        toLog(QStringLiteral("the answer's data holds no record"), logLabel);
        return std::nullopt;
    }
    return list.first().toObject();
}

// No body and no content type: these actions need only the token headers. The status test judges
// the answer, and a refusal is shown to nobody. The four scribe and notification requests below
// share it.
ApiRequest bareStatusPost(const QString& action, const QString& module) {
    ApiRequest request = ApiRequest::post(action, module);
    request.judgedBy(SuccessTest::Status).reporting(Refusal::Silent);
    return request;
}

} // namespace

QCoro::Task<QList<SupportModel>> ApiServices::getSupportChat(QString scribeUserId) {
    QPointer<ApiServices> self(this);
    const QString label = QStringLiteral("chat.php/?actionVal=getConversation got this error =>");
    // Built field by field because the URL comes from chatHistoryUrl rather than from an action
    // and a module. The action only names the request.
    ApiRequest request;
    request.action = QStringLiteral("chat.php/?actionVal=getConversation");
    request.url = URLGenrator::chatHistoryUrl();
    request.judgedBy(SuccessTest::Status).reporting(Refusal::Silent);
    // Without a stored profile the sender goes as an empty text.
    const std::optional<UserInfo>& profile = getIt<LocalDatas>().userInfo;
    const QList<MultipartText> fields{{QStringLiteral("sender"), profile ? profile->provider_id : QString()},
                                      {QStringLiteral("receiver"), scribeUserId}};
    const QList<MultipartFile> noFiles;
    // Like every POST of the server client, a send that never reached the server is tried once more.
    ApiResult<HttpAnswer> outcome =
        co_await HttpServices::postMultipart(request.url, headersFor(request), fields, noFiles);
    if (!self)
        co_return QList<SupportModel>();
    // A second send happens only when the first never reached the server, and only once. An
    // answered failure is never repeated, and the second outcome is judged as it comes.
    if (!outcome && outcome.error().neverSent) {
        toLog(outcome.error().message, label);
        outcome = co_await HttpServices::postMultipart(request.url, headersFor(request), fields, noFiles);
        if (!self)
            co_return QList<SupportModel>();
    }
    const std::optional<ApiAnswer> answer = evaluate(request, outcome);
    if (!answer)
        co_return QList<SupportModel>();
    // Data that is not a list gives the same empty list as a refused request, so callers cannot
    // tell the two apart.
    if (!answer->data().isArray()) {
        toLog(QStringLiteral("the answer's data is not a list"), label);
        co_return QList<SupportModel>();
    }
    co_return readEachRow<SupportModel>(answer->data().toArray(), label, &SupportModel::fromJson);
}

QCoro::Task<std::optional<qint64>> ApiServices::getConvID() {
    QPointer<ApiServices> self(this);
    std::optional<ApiAnswer> answer =
        co_await call(bareStatusPost(QStringLiteral("getScribeAssign"), QStringLiteral("Scribe")));
    if (!self || !answer)
        co_return std::nullopt;
    const QString label = QStringLiteral("getConvID got this error =>");
    // A data that is not an object reads as empty, so a missing key fails the text test below. A
    // numeric id is rejected too, since only a text is accepted.
    const QJsonValue id = answer->data().toObject().value(QLatin1StringView("scribeUserId"));
    if (!id.isString()) {
        toLog(QStringLiteral("scribeUserId is not a text"), label);
        co_return std::nullopt;
    }
    // A text that cannot be read as a whole number ends in nothing, as a missing id does.
    const std::optional<qint64> number = parseWholeNumber(id.toString());
    if (!number) {
        toLog(QStringLiteral("scribeUserId is not a number"), label);
        co_return std::nullopt;
    }
    toLog(QString::number(*number) + QStringLiteral(" scribeId "));
    co_return number;
}

QCoro::Task<std::optional<std::pair<QString, std::optional<QString>>>> ApiServices::getScribeNameAndProfile() {
    QPointer<ApiServices> self(this);
    std::optional<ApiAnswer> answer =
        co_await call(bareStatusPost(QStringLiteral("getScribeChatDetails"), QStringLiteral("Scribe")));
    if (!self || !answer)
        co_return std::nullopt;
    const QString label = QStringLiteral("getScribeChatDetails got this error =>");
    const std::optional<QJsonObject> first = firstObject(answer->data(), label);
    if (!first)
        co_return std::nullopt;
    JsonReader reader(*first);
    // The picture may be null, and the name falls back to "Scribe". ok() is tested once after both
    // reads, so an error in either read drops the whole pair.
    const std::optional<QString> picture = reader.textOrNull("profile_url");
    const QString name = reader.textOr("name", QStringLiteral("Scribe"));
    if (!reader.ok()) {
        toLog(reader.error(), label);
        co_return std::nullopt;
    }
    co_return std::make_pair(name, picture);
}

QCoro::Task<std::optional<ScribeDetail>> ApiServices::getScribeDetail() {
    QPointer<ApiServices> self(this);
    std::optional<ApiAnswer> answer =
        co_await call(bareStatusPost(QStringLiteral("getDoctorScribe"), QStringLiteral("DoctorProfile")));
    if (!self || !answer)
        co_return std::nullopt;
    const QString label = QStringLiteral("getDoctorScribe got this error =>");
    const std::optional<QJsonObject> first = firstObject(answer->data(), label);
    if (!first)
        co_return std::nullopt;
    QString error;
    // The parse error goes to the log, and the detail is returned whether or not it parsed.
    std::optional<ScribeDetail> detail = ScribeDetail::fromJson(*first, &error);
    if (!detail)
        toLog(error, label);
    co_return detail;
}

QCoro::Task<std::optional<QList<NotificationsModel>>> ApiServices::getNotification() {
    QPointer<ApiServices> self(this);
    // The wait comes before the send. A service destroyed during the wait sends nothing.
    co_await Delays::wait(kNotificationWait);
    if (!self)
        co_return std::nullopt;
    const ApiRequest request = bareStatusPost(QStringLiteral("getTicketNotify"), QStringLiteral("ParlixNotes"));
    // Sent here rather than through call(): a request that got no answer must be told from one the server
    // answered without success.
    const RequestOptions options{headersFor(request), request.contentType};
    const ApiResult<HttpAnswer> outcome = co_await getIt<DioServices>().postMethod(request.url, request.body, options);
    if (!self)
        co_return std::nullopt;
    const QString label = QStringLiteral("getTicketNotify got this error =>");
    // Only a failure with no HTTP answer yields nothing. An error HTTP status goes on to evaluate
    // and ends as an empty list. So nothing means the server was not reached, and an empty list
    // means it answered without notifications.
    if (!outcome && outcome.error().kind != ApiError::Kind::HttpStatus) {
        toLog(outcome.error().message, label);
        co_return std::nullopt;
    }
    const std::optional<ApiAnswer> answer = evaluate(request, outcome);
    // Beyond evaluate's own test, the envelope's status must equal successValue exactly. Any other
    // status gives an empty list.
    if (!answer || answer->envelope.value(statusKey).toString() != successValue)
        co_return QList<NotificationsModel>();
    if (!answer->data().isArray()) {
        toLog(QStringLiteral("the answer's data is not a list"), label);
        co_return QList<NotificationsModel>();
    }
    co_return readEachRow<NotificationsModel>(answer->data().toArray(), label, &NotificationsModel::fromJson);
}
