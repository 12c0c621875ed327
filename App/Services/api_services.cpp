/*
 * Builds server requests, sends them and judges their answers for the server actions. A request is
 * assembled with ApiRequest's chained setters. call sends it through DioServices with options
 * built by headersFor, while upload sends a multipart form through HttpServices. Both hand the
 * outcome to evaluate, which logs transport failures, tests the answer by the request's
 * SuccessTest, shows a refusal through showRefusal, and returns the answer only when it passed.
 * Each coroutine holds a QPointer to itself, so an object destroyed during the wait produces
 * nothing.
 */
#include "Services/api_services.h"

#include "Models/ordered_json.h"
#include "Services/dio_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Services/url_genrator.h"
#include "Services/user_messages.h"
#include "Utils/logging.h"

#include <QJsonDocument>
#include <QPointer>

namespace {

constexpr QLatin1StringView kJsonContentType{"application/json"};

QString errorLabel(const ApiRequest& request) {
    return request.action + QStringLiteral(" got this error ");
}

// Example: HTTP 200 with status "FAIL" fails Status because the text is lowercased, and it fails
// Envelope unless status equals the success value exactly; HTTP 200 with no status passes Status,
// since a missing value reads as empty text, but it never passes Envelope.
bool passes(const ApiRequest& request, const HttpAnswer& answer, const QJsonObject& envelope) {
    if (answer.statusCode != 200)
        return false;
    const QJsonValue status = envelope.value(StoreRetriveKeys::statusKey);
    if (request.test == SuccessTest::Envelope)
        return status.isString() && status.toString() == StoreRetriveKeys::successValue;
    // A status-only action still must not take a refusal for success.
    const QString said = status.toString().toLower();
    return said != QLatin1String("error") && said != QLatin1String("fail");
}

} // namespace

ApiRequest ApiRequest::post(const QString& action, const QString& module) {
    ApiRequest request;
    request.action = action;
    request.module = module;
    request.url = URLGenrator::actionUrl(action, module);
    return request;
}

ApiRequest ApiRequest::get(const QString& action, const QString& module) {
    // A GET shares the action, module and URL of a POST and differs only in the verb; call never
    // passes a body to getMethod, so a body set on a GET is not sent.
    ApiRequest request = post(action, module);
    request.verb = Verb::Get;
    return request;
}

// Each body setter replaces any earlier body, so the last one called wins.
ApiRequest& ApiRequest::withBody(const OrderedJsonObject& object) {
    body = object.toJsonText();
    return *this;
}

ApiRequest& ApiRequest::withBody(const QJsonObject& object) {
    body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return *this;
}

ApiRequest& ApiRequest::withBody(const QJsonArray& list) {
    body = QJsonDocument(list).toJson(QJsonDocument::Compact);
    return *this;
}

ApiRequest& ApiRequest::withJsonText(QByteArray text) {
    body = std::move(text);
    return *this;
}

ApiRequest& ApiRequest::withJsonContentType() {
    contentType = QByteArray(kJsonContentType.data(), kJsonContentType.size());
    return *this;
}

ApiRequest& ApiRequest::withoutToken() {
    sendsToken = false;
    return *this;
}

ApiRequest& ApiRequest::judgedBy(SuccessTest successTest) {
    test = successTest;
    return *this;
}

ApiRequest& ApiRequest::reporting(Refusal onRefusal) {
    refusal = onRefusal;
    return *this;
}

ApiRequest& ApiRequest::sentOnce() {
    repeatable = false;
    return *this;
}

std::optional<QString> ApiAnswer::message() const {
    const QJsonValue value = envelope.value(StoreRetriveKeys::messageKey);
    // An empty message counts as none, so showRefusal then uses its fallback or shows nothing.
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

ApiServices::ApiServices(QObject* parent)
    : QObject(parent) {}

ApiServices::~ApiServices() = default;

RequestHeaders ApiServices::headersFor(const ApiRequest& request) {
    RequestHeaders headers;
    // The token never leaves for another host, whatever address a request was given.
    if (request.sendsToken && URLGenrator::isServerAddress(request.url)) {
        const std::optional<QString>& token = getIt<LocalDatas>().jwt;
        // Without a session there is nothing to send; an empty "Bearer " would only be refused.
        if (token && !token->isEmpty())
            headers.append({request.authorizationName, "Bearer " + token->toUtf8()});
    }
    // The request's own headers are appended after the token header rather than merged with it.
    headers += request.extraHeaders;
    return headers;
}

QCoro::Task<std::optional<ApiAnswer>> ApiServices::call(ApiRequest request) {
    // self notices that this object was destroyed while the request was in flight; evaluate is
    // then skipped and nothing is returned, so no refusal is shown for an owner that is gone.
    QPointer<ApiServices> self(this);
    const RequestOptions options{headersFor(request), request.contentType, request.repeatable};
    DioServices& client = getIt<DioServices>();
    // GCC 12 destroys the result of a co_await inside ?: twice; hence the two statements.
    QCoro::Task<ApiResult<HttpAnswer>> sending = request.verb == ApiRequest::Verb::Get
                                                     ? client.getMethod(request.url, options)
                                                     : client.postMethod(request.url, request.body, options);
    ApiResult<HttpAnswer> outcome = co_await sending;
    if (!self)
        co_return std::nullopt;
    co_return evaluate(request, outcome);
}

QCoro::Task<std::optional<ApiAnswer>> ApiServices::upload(ApiRequest request, QList<MultipartText> fields,
                                                          QList<MultipartFile> files, UploadProgress progress) {
    QPointer<ApiServices> self(this);
    // Unlike call, upload takes no contentType or repeatable setting and goes straight to
    // HttpServices; the fields, files and progress callback are moved in.
    ApiResult<HttpAnswer> outcome = co_await HttpServices::postMultipart(
        request.url, headersFor(request), std::move(fields), std::move(files), std::move(progress));
    if (!self)
        co_return std::nullopt;
    co_return evaluate(request, outcome);
}

std::optional<ApiAnswer> ApiServices::evaluate(const ApiRequest& request, const ApiResult<HttpAnswer>& outcome) {
    if (!outcome) {
        const ApiError& error = outcome.error();
        toLog(QStringLiteral("%1 (HTTP %2)").arg(error.message).arg(error.httpStatus), errorLabel(request));
        return std::nullopt;
    }
    const HttpAnswer& answer = outcome.value();
    const QJsonValue json = answer.json();
    const QJsonObject envelope = json.toObject();
    // A non-object answer is accepted under SuccessTest::Status: envelope is then empty, passes
    // finds no status, and the answer passes on HTTP 200 alone.
    if (!json.isObject() && request.test == SuccessTest::Envelope) {
        reportUnreadable(request, QStringLiteral("the answer is not a JSON object"));
        return std::nullopt;
    }
    if (!passes(request, answer, envelope)) {
        toLog(QStringLiteral("refused (HTTP %1)").arg(answer.statusCode), errorLabel(request));
        // The ApiAnswer here is built only to read its message, so its body is left empty.
        showRefusal(request.refusal, ApiAnswer{answer.statusCode, envelope, {}}.message());
        return std::nullopt;
    }
    // The raw body is passed on together with the envelope, so an action can still read an answer
    // that is not a JSON object.
    return ApiAnswer{answer.statusCode, envelope, answer.body};
}

void ApiServices::reportUnreadable(const ApiRequest& request, const QString& why) {
    toLog(why, errorLabel(request));
}

void ApiServices::showRefusal(Refusal refusal, const std::optional<QString>& message) {
    if (refusal == Refusal::Silent)
        return;
    const bool withFallback = refusal == Refusal::MessageOrFallback || refusal == Refusal::BannerOrFallback;
    // Example: Message with no server text logs and shows nothing, while MessageOrFallback with no
    // text shows "Something Went Wrong !"; the two Banner kinds go to the banner and the rest to
    // showRefusal.
    if (!message && !withFallback) {
        toLog(QStringLiteral("a refusal without a message"), QStringLiteral("Nothing shown "));
        return;
    }
    const QString text = message.value_or(QString(fallbackMessage));
    if (refusal == Refusal::Banner || refusal == Refusal::BannerOrFallback)
        getIt<UserMessages>().showBanner(text);
    else
        getIt<UserMessages>().showRefusal(text);
}
