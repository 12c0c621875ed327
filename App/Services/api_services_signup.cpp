/*
 * Runs the sign-up steps for a new provider against the devTest module: creating the account, and
 * resending and verifying the mobile and email codes. It also fetches the scribe list. The sign-up
 * steps go through signUpRequest, a POST sent without a token, and contactBody supplies the email
 * and mobile fields that the resend and email-verify bodies share. Each sign-up method returns
 * true only when the call answered and the service still exists.
 */
#include "Services/api_services.h"

#include "Models/create_account_model.h"
#include "Models/ordered_json.h"
#include "Models/scribe_model.h"
#include "Utils/logging.h"

#include <QJsonArray>
#include <QPointer>

// Every sign-up body carries the new provider's password or a one-time code: none is logged, nor are the
// answers, which echo the account.

namespace {

const QString kDevModule = QStringLiteral("devTest");
// The server wants this in the code steps, from this client too.
const QString kIsFrom = QStringLiteral("Mobile");

// The contact fields shared by the resend steps and the email verification.
OrderedJsonObject contactBody(const CreateAccountModel& model) {
    OrderedJsonObject body;
    body.insert(QStringLiteral("txtProvEmail"), model.txtProvEmail);
    body.insert(QStringLiteral("txtProvMobileCountryCode"), model.txtProvMobileCountryCode);
    body.insert(QStringLiteral("txtProvMobileNo"), model.txtProvMobileNo);
    return body;
}

ApiRequest signUpRequest(const QString& action, const OrderedJsonObject& body, Refusal refusal) {
    // Sent without a session token.
    return ApiRequest::post(action, kDevModule).withBody(body).withoutToken().reporting(refusal);
}

} // namespace

QCoro::Task<bool> ApiServices::createAccount(CreateAccountModel model) {
    QPointer<ApiServices> self(this);
    const std::optional<ApiAnswer> answer = co_await call(
        signUpRequest(QStringLiteral("directSignupProvider"), model.toJson(), Refusal::Message).withJsonContentType());
    if (!self || !answer)
        co_return false;
    // Logs only that the account was created, not the answer.
    toLog(QStringLiteral("the account was created"), QStringLiteral("Created Account Data "));
    co_return true;
}

QCoro::Task<bool> ApiServices::resendNewUserMobileOTP(CreateAccountModel model) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body = contactBody(model);
    // Here the account id is inserted in its own type, unlike the email verification, which sends
    // it as text.
    body.insert(QStringLiteral("accId"), accId);
    body.insert(QStringLiteral("isFrom"), kIsFrom);
    const std::optional<ApiAnswer> answer = co_await call(
        signUpRequest(QStringLiteral("signUpProviderResendMobileOTPSend"), body, Refusal::MessageOrFallback)
            .withJsonContentType());
    co_return self&& answer.has_value();
}

QCoro::Task<bool> ApiServices::resendNewUserEmailOTP(CreateAccountModel model) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body = contactBody(model);
    body.insert(QStringLiteral("accId"), accId);
    // Unlike the mobile resend, this body carries no isFrom.
    const std::optional<ApiAnswer> answer = co_await call(
        signUpRequest(QStringLiteral("signUpProviderResendEmailOTPSend"), body, Refusal::MessageOrFallback)
            .withJsonContentType());
    co_return self&& answer.has_value();
}

QCoro::Task<bool> ApiServices::verifyNewUserMobileOTP(CreateAccountModel model, QString code) {
    QPointer<ApiServices> self(this);
    // The mobile verification sends the whole model plus the code, while the email verification
    // sends only the contact fields.
    OrderedJsonObject body = model.toJson();
    body.insert(QStringLiteral("isFrom"), kIsFrom);
    body.insert(QStringLiteral("txtVerifyOTP"), code);
    // No explicit content type: the client's default labels the JSON body.
    const std::optional<ApiAnswer> answer =
        co_await call(signUpRequest(QStringLiteral("signupProvMobileOTPVerify"), body, Refusal::MessageOrFallback));
    co_return self&& answer.has_value();
}

QCoro::Task<bool> ApiServices::verifyNewUserEmailOTP(CreateAccountModel model, QString code) {
    QPointer<ApiServices> self(this);
    OrderedJsonObject body = contactBody(model);
    // All texts here, the account id too.
    body.insert(QStringLiteral("accId"), QString::number(accId));
    body.insert(QStringLiteral("txtVerifyOTP"), code);
    body.insert(QStringLiteral("isFrom"), kIsFrom);
    const std::optional<ApiAnswer> answer =
        co_await call(signUpRequest(QStringLiteral("signupProvEmailOTPVerify"), body, Refusal::MessageOrFallback));
    co_return self&& answer.has_value();
}

QCoro::Task<QList<ScribeModel>> ApiServices::getScribeList() {
    QPointer<ApiServices> self(this);
    const QString label = QStringLiteral("getScribeDetails got this error =>");
    ApiRequest request = ApiRequest::post(QStringLiteral("getScribeDetails"), QStringLiteral("ParlixNotes"));
    // The URL from post() is replaced with the one doubleSlashUrl builds from the action and
    // module.
    request.url = doubleSlashUrl(request.action, request.module);
    // No token is sent, success is judged by status, and a refusal is silent.
    request.withoutToken().judgedBy(SuccessTest::Status).reporting(Refusal::Silent);
    const std::optional<ApiAnswer> answer = co_await call(request);
    if (!self || !answer)
        co_return {};
    const QJsonValue data = answer->data();
    if (!data.isArray()) {
        toLog(QStringLiteral("data is not a list"), label);
        co_return {};
    }
    QList<ScribeModel> scribes;
    for (const QJsonValue& entry : data.toArray()) {
        QString error = QStringLiteral("an entry is not an object");
        std::optional<ScribeModel> scribe =
            entry.isObject() ? ScribeModel::fromJson(entry.toObject(), &error) : std::nullopt;
        // One unreadable scribe makes the whole answer unreadable.
        if (!scribe) {
            toLog(error, label);
            co_return {};
        }
        scribes.append(std::move(*scribe));
    }
    co_return scribes;
}
