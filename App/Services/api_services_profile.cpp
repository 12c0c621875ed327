/*
 * Loads and saves the provider's profile and settings: basic info, profile picture, default
 * template and consent, mobile verification codes, the HIPAA privacy flag, specialties and patient
 * types. getBasicInfo is the central read. It checks connectivity and fetches the profile, falling
 * back to the one kept by HiveServices when offline or unreadable. When the fetch succeeds, it
 * stores the fresh profile and refreshes specialties through getAllSpec. updateBasicInfo and
 * updatePreference call it after a successful save, so LocalDatas holds the new values. Most
 * requests are JSON POSTs built by jsonPost, while updateBasicInfo uploads a multipart form
 * through HttpServices and judges the answer itself.
 */
#include "Services/api_services.h"

#include "Models/json_read.h"
#include "Models/ordered_json.h"
#include "Models/speciality.h"
#include "Models/user_info.h"
#include "Services/build_config.h"
#include "Services/dio_services.h"
#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/logging.h"

#include <QJsonDocument>
#include <QPointer>

namespace {

const QString kNotesModule = QStringLiteral("ParlixNotes");
const QString kDevModule = QStringLiteral("devTest");
// Sent as isFrom with the mobile code requests.
const QString kIsFrom = QStringLiteral("Mobile");
// The only patient type offered when the list cannot be fetched or read.
const QString kDefaultPatientType = QStringLiteral("New Patient");

QString yesNo(bool flag) {
    return flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

// A POST with a JSON body and content type, reporting refusals as asked.
ApiRequest jsonPost(const QString& action, const QString& module, const OrderedJsonObject& body, Refusal refusal) {
    return ApiRequest::post(action, module).withBody(body).withJsonContentType().reporting(refusal);
}

// The stored profile, or none when nothing readable is stored.
std::optional<UserInfo> storedProfile() {
    return getIt<HiveServices>().getUserData();
}

} // namespace

QCoro::Task<> ApiServices::getBasicInfo() {
    QPointer<ApiServices> self(this);
    // A true flag skips the probe entirely.
    bool online = getIt<LocalDatas>().isInternetOn;
    if (!online) {
        // The checker may not have seen the connection yet: ask the web site once (and once more).
        const QUrl root = BuildConfig::current().webSiteUrl.resolved(QUrl(QStringLiteral("/")));
        const ApiResult<HttpAnswer> probe = co_await getIt<DioServices>().postMethod(root);
        if (!self)
            co_return;
        // Counts as online only when the probe succeeded with status 200; any other status is
        // treated as offline.
        online = probe.ok() && probe->statusCode == 200;
    }
    if (!online) {
        // When offline, the session gets the stored profile, which may be none, and the server is
        // not asked.
        getIt<LocalDatas>().userInfo = storedProfile();
        co_return;
    }

    const ApiRequest request =
        jsonPost(QStringLiteral("getUserBasicInfo"), kNotesModule, OrderedJsonObject{}, Refusal::Message);
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self)
        co_return;
    std::optional<UserInfo> profile;
    if (answer) {
        // Only the first element of data is read. Anything but an object there leaves profile
        // empty, with the default reason reported.
        const QJsonValue first = answer->data().toArray().first();
        QString why = QStringLiteral("no profile in the answer");
        if (first.isObject())
            profile = UserInfo::fromJson(first.toObject(), &why);
        if (!profile)
            reportUnreadable(request, why);
    }
    LocalDatas& session = getIt<LocalDatas>();
    if (!profile) {
        // On any failure the session falls back to the stored profile, and specialties are not
        // refreshed.
        session.userInfo = storedProfile();
        co_return;
    }
    session.userInfo = profile;
    auto storing = getIt<HiveServices>().storeUserData(*profile);
    Q_UNUSED(storing);
    // Specialties are reloaded only after a fresh profile has been accepted.
    co_await getAllSpec();
}

QCoro::Task<ApiResult<bool>> ApiServices::updateBasicInfo(std::optional<QString> imagePath, SaveUserInfo info) {
    QPointer<ApiServices> self(this);
    ApiRequest request = ApiRequest::post(QStringLiteral("saveUserBasicInfoNew"), kNotesModule);
    const OrderedJsonObject form = info.toOrderedJson();
    QList<MultipartText> fields;
    // Each form value becomes a text field through QJsonValue::toString, so any value that is not
    // a string is sent as an empty string.
    for (const QString& key : form.keys())
        fields.append({key, form.value(key).toString()});

    const ApiResult<HttpAnswer> outcome =
        co_await HttpServices::httpuploadProfileFormData(request.url, headersFor(request), fields, imagePath);
    // Returns false rather than an error when the service is gone.
    if (!self)
        co_return false;
    if (!outcome) {
        toLog(outcome.error().message, QStringLiteral("saveUserBasicInfoNew got this error "));
        // A transport failure is logged and handed back to the caller as the error.
        co_return outcome.error();
    }
    // The answer echoes the provider's details: its size is enough for the log.
    toLog(QStringLiteral("%1 bytes").arg(outcome->body.size()), QStringLiteral("saveUserBasicInfoNew answered "));
    const QJsonValue json = outcome->json();
    if (!json.isObject()) {
        reportUnreadable(request, QStringLiteral("the answer is not a JSON object"));
        co_return false;
    }
    // Wraps the raw HTTP outcome as an ApiAnswer so the envelope's status and message can be read.
    const ApiAnswer answer{outcome->statusCode, json.toObject(), outcome->body};
    if (answer.envelope.value(statusKey).toString() != successValue) {
        // A refusal is always shown as a message here, whatever the request's own setting is.
        showRefusal(Refusal::Message, answer.message());
        co_return false;
    }
    // The session is refreshed before the caller is told the save succeeded.
    co_await getBasicInfo();
    co_return true;
}

QCoro::Task<bool> ApiServices::removeProfileImage() {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    // The id is sent as an empty string.
    body.insert(QStringLiteral("id"), QString());
    const std::optional<ApiAnswer> answer =
        co_await call(jsonPost(QStringLiteral("clearProfilePic"), kNotesModule, body, Refusal::MessageOrFallback));
    co_return self&& answer.has_value();
}

QCoro::Task<bool> ApiServices::updatePreference(QString templateId, QString templateName, bool enableConsent,
                                                QString consentText) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("defPromptId"), templateId);
    body.insert(QStringLiteral("defPromptName"), templateName);
    // The flag travels as "Yes" or "No", not as a JSON boolean.
    body.insert(QStringLiteral("isEnableConsent"), yesNo(enableConsent));
    body.insert(QStringLiteral("consentText"), consentText);
    const std::optional<ApiAnswer> answer = co_await call(
        jsonPost(QStringLiteral("saveDefaultPromptConsent"), kNotesModule, body, Refusal::MessageOrFallback));
    if (!self || !answer)
        co_return false;
    // The session holds the new preferences before the caller hears of them.
    co_await getBasicInfo();
    co_return true;
}

QCoro::Task<bool> ApiServices::sendOTP(QString mobile, QString countryCode) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("txtProvMobileNo"), mobile);
    body.insert(QStringLiteral("txtProvMobileCountryCode"), countryCode);
    // The account id comes from the service object itself, not from the arguments.
    body.insert(QStringLiteral("accId"), accId);
    body.insert(QStringLiteral("isFrom"), kIsFrom);
    const std::optional<ApiAnswer> answer = co_await call(
        jsonPost(QStringLiteral("profileProviderMobileOTPSend"), kDevModule, body, Refusal::MessageOrFallback));
    co_return self&& answer.has_value();
}

QCoro::Task<bool> ApiServices::verifyOTP(QString mobile, QString countryCode, QString code) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("accId"), accId);
    body.insert(QStringLiteral("txtProvMobileNo"), mobile);
    body.insert(QStringLiteral("txtProvMobileCountryCode"), countryCode);
    body.insert(QStringLiteral("isFrom"), kIsFrom);
    // The code is trimmed, so "123456 " verifies the same as "123456".
    body.insert(QStringLiteral("txtVerifyOTP"), code.trimmed());
    const std::optional<ApiAnswer> answer = co_await call(
        jsonPost(QStringLiteral("profileProviderMobileOTPVerify"), kDevModule, body, Refusal::MessageOrFallback));
    co_return self&& answer.has_value();
}

QCoro::Task<bool> ApiServices::hipaaValueCheck() {
    // A failed or unreadable status counts as HIPAA being off.
    const std::optional<bool> value = co_await hipaaStatus();
    co_return value.value_or(false);
}

// nullopt keeps a failed request apart from a real "No".
QCoro::Task<std::optional<bool>> ApiServices::hipaaStatus() {
    QPointer<ApiServices> self(this);
    const std::optional<ApiAnswer> answer = co_await call(
        ApiRequest::post(QStringLiteral("getProviderPrivacy"), kDevModule).reporting(Refusal::MessageOrFallback));
    if (!self || !answer)
        co_return std::nullopt;
    const QJsonValue flag = answer->data().toArray().first().toObject().value(QStringLiteral("is_hipaaenable"));
    // Compared in lower case, so "Yes" and "YES" are both true, and any other text is false.
    co_return jsonTextForm(flag).toLower() == QLatin1String("yes");
}

QCoro::Task<bool> ApiServices::hipaaComplainceActivate(bool isHipaa) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("isHipaa"), yesNo(isHipaa));
    // The audio flag is always sent as "No".
    body.insert(QStringLiteral("isAudio"), QStringLiteral("No"));
    const std::optional<ApiAnswer> answer =
        co_await call(jsonPost(QStringLiteral("saveProviderPrivacy"), kDevModule, body, Refusal::MessageOrFallback));
    co_return self&& answer.has_value();
}

QCoro::Task<> ApiServices::getAllSpec() {
    QPointer<ApiServices> self(this);
    // No body, only the JSON content type.
    const ApiRequest request = ApiRequest::post(QStringLiteral("getMasterSpecialty"), kNotesModule)
                                   .withJsonContentType()
                                   .reporting(Refusal::Message);
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self || !answer)
        co_return;
    const QJsonValue data = answer->data();
    if (!data.isArray()) {
        reportUnreadable(request, QStringLiteral("data is not a list"));
        co_return;
    }
    // All or nothing: one unreadable specialty keeps the list the session held.
    QList<Speciality> read;
    // The list is read into a local first, so the session's list is untouched until every element
    // has been read.
    for (const QJsonValue& element : data.toArray()) {
        QString why = QStringLiteral("a specialty is not an object");
        std::optional<Speciality> speciality =
            element.isObject() ? Speciality::fromJson(element.toObject(), &why) : std::nullopt;
        if (!speciality) {
            reportUnreadable(request, why);
            co_return;
        }
        read.append(*speciality);
    }
    // Same list object, new contents: views that hold the session's list see them.
    QList<Speciality>& specialities = getIt<LocalDatas>().specialities;
    specialities.clear();
    specialities.append(read);
}

QCoro::Task<QStringList> ApiServices::getPatientTypes() {
    QPointer<ApiServices> self(this);
    const ApiRequest request = ApiRequest::get(QStringLiteral("getAppType"), kNotesModule).reporting(Refusal::Silent);
    const std::optional<ApiAnswer> answer = co_await call(request);
    // A single "New Patient" entry is returned on every failure. An empty server list, however,
    // gives an empty result, not this fallback.
    const QStringList fallback{kDefaultPatientType};
    if (!self || !answer)
        co_return fallback;
    const QJsonValue data = answer->data();
    if (!data.isArray()) {
        reportUnreadable(request, QStringLiteral("data is not a list"));
        co_return fallback;
    }
    QStringList names;
    for (const QJsonValue& element : data.toArray()) {
        // An element that is not an object becomes an empty object, so it has no name and leads to
        // the fallback.
        const QJsonValue name = element.toObject().value(QStringLiteral("apptype_name"));
        if (!name.isString()) {
            reportUnreadable(request, QStringLiteral("a patient type without a name"));
            co_return fallback;
        }
        names.append(name.toString());
    }
    co_return names;
}
