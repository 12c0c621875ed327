#include "Services/api_services.h"

#include "Models/ordered_json.h"
#include "Services/basic_data_settings.h"
#include "Services/device_info_services.h"
#include "Services/dio_services.h"
#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Services/user_messages.h"
#include "Utils/logging.h"

#include <QPointer>

// Sign-in, recovery and password-change bodies carry passwords and codes: nothing here logs a body, and the
// core below only ever logs an action's name, its URL without the query and the HTTP status.

namespace {

const QString kUserModule = QStringLiteral("ParlixUser");
const QString kNotesModule = QStringLiteral("ParlixNotes");
// The server wants this in every recovery step, from this client too.
const QString kIsFrom = QStringLiteral("Mobile");

OrderedJsonObject recoveryBody(const QString& email) {
    OrderedJsonObject body;
    body.insert(QStringLiteral("txtForGotEmail"), email);
    body.insert(QStringLiteral("accId"), URLGenrator::accId);
    body.insert(QStringLiteral("isFrom"), kIsFrom);
    return body;
}

ApiRequest recoveryRequest(const QString& action, const OrderedJsonObject& body) {
    return ApiRequest::post(action, kUserModule)
        .withBody(body)
        .withJsonContentType()
        .withoutToken()
        .reporting(Refusal::MessageOrFallback);
}

// A sign-in that got no answer says why; every other failure is the server's answer.
std::optional<SignInResult> unanswered(const ApiError& error) {
    switch (error.kind) {
    case ApiError::Kind::Tls:
        return SignInResult::UntrustedServer;
    case ApiError::Kind::Connection:
    case ApiError::Kind::Timeout:
    case ApiError::Kind::Refused:
        return SignInResult::Unreachable;
    case ApiError::Kind::HttpStatus:
    case ApiError::Kind::Unreadable:
    case ApiError::Kind::File:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<SignInResult> ApiServices::login(QString password, QString userName) {
    QPointer<ApiServices> self(this);
    const std::optional<QString> deviceId = getIt<DeviceInfoServices>().getAndroidId();

    OrderedJsonObject body;
    body.insert(QStringLiteral("accId"), accId);
    body.insert(QStringLiteral("txtUserName"), userName);
    body.insert(QStringLiteral("txtPassword"), password);
    body.insert(QStringLiteral("device_id"), deviceId ? QJsonValue(*deviceId) : QJsonValue(QJsonValue::Null));
    const ApiRequest request = ApiRequest::post(QStringLiteral("chkUserWebLogin"), kUserModule)
                                   .withBody(body)
                                   .withJsonContentType()
                                   .withoutToken()
                                   .reporting(Refusal::Message);

    // As call() sends it, keeping the reason a request got no answer for the form to show. No temporaries
    // in the co_await expression: GCC 12 mishandles their lifetime.
    const RequestOptions options{headersFor(request), request.contentType};
    QCoro::Task<ApiResult<HttpAnswer>> sending = getIt<DioServices>().postMethod(request.url, request.body, options);
    ApiResult<HttpAnswer> outcome = co_await sending;
    if (!self)
        co_return SignInResult::Refused;
    const std::optional<ApiAnswer> answer = evaluate(request, outcome);
    if (!answer) {
        const std::optional<SignInResult> why = outcome.ok() ? std::nullopt : unanswered(outcome.error());
        co_return why.value_or(SignInResult::Refused);
    }
    // A passed answer without a token is no sign-in: nothing of a session is kept.
    const QJsonValue token = answer->data().toObject().value(jwtKey);
    if (!token.isString() || token.toString().isEmpty()) {
        reportUnreadable(request, QStringLiteral("the answer carries no token"));
        co_return SignInResult::Refused;
    }
    co_await doBasicThings(token.toString());
    co_return SignInResult::SignedIn;
}

QCoro::Task<> ApiServices::doBasicThings(QString token) {
    QPointer<ApiServices> self(this);
    getIt<LocalDatas>().jwt = token;
    // The sign-in goes on while the store writes the token.
    auto storing = getIt<HiveServices>().storeJwtToken(token);
    Q_UNUSED(storing);
    co_await getAllSpec();
    if (!self)
        co_return;
    co_await basicDataSettings();
}

QCoro::Task<bool> ApiServices::forgotPassword(QString email) {
    QPointer<ApiServices> self(this);
    const std::optional<ApiAnswer> answer =
        co_await call(recoveryRequest(QStringLiteral("forgotPasswordOTPSend"), recoveryBody(email)));
    co_return self&& answer.has_value();
}

QCoro::Task<bool> ApiServices::forgotPasswordOTPverify(QString email, QString code) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body = recoveryBody(email);
    body.insert(QStringLiteral("txtVerifyOTP"), code);
    const std::optional<ApiAnswer> answer =
        co_await call(recoveryRequest(QStringLiteral("forgotPasswordOTPVerify"), body));
    co_return self&& answer.has_value();
}

QCoro::Task<bool> ApiServices::resetPasswordRequest(QString email, QString newPassword) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body = recoveryBody(email);
    body.insert(QStringLiteral("txtNewPass"), newPassword);
    body.insert(QStringLiteral("txtConfirmPass"), newPassword);
    const std::optional<ApiAnswer> answer =
        co_await call(recoveryRequest(QStringLiteral("resetPasswordRequest"), body));
    co_return self&& answer.has_value();
}

QCoro::Task<> ApiServices::logout() {
    // Local only: the server's token is not revoked.
    LocalDatas& session = getIt<LocalDatas>();
    session.jwt.reset();
    co_await session.deleteAllDatas();
}

QCoro::Task<bool> ApiServices::updatePassword(QString oldPassword, QString newPassword, QString confirmPassword) {
    QPointer<ApiServices> self(this);
    // A map of texts, so the account id goes as the text "2" here.
    OrderedJsonObject body;
    body.insert(QStringLiteral("txtOldPass"), oldPassword);
    body.insert(QStringLiteral("txtNewPass"), newPassword);
    body.insert(QStringLiteral("txtConfirmPass"), confirmPassword);
    body.insert(QStringLiteral("accId"), QString::number(accId));
    const std::optional<ApiAnswer> answer =
        co_await call(ApiRequest::post(QStringLiteral("userChangePassword"), kNotesModule)
                          .withBody(body)
                          .withJsonContentType()
                          .reporting(Refusal::Message));
    if (!self || !answer)
        co_return false;
    if (const std::optional<QString> message = answer->message())
        getIt<UserMessages>().showBanner(*message);
    co_return true;
}
