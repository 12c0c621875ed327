#include "stand_in_signin_actions.h"

#include "stand_in_server.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

using namespace signin_sample;

const QString kUser = QStringLiteral("ParlixUser");
const QString kNotes = QStringLiteral("ParlixNotes");
const QString kDev = QStringLiteral("devTest");

// What the actions share: one provider account and its profile.
struct SigninState {
    // Starts as the sample credentials. resetPasswordRequest and userChangePassword overwrite
    // password, so a changed password lasts for the life of this state.
    QString email = QString(kEmail);
    QString password = QString(kPassword);
    QJsonObject profile;
    // Password recovery: the address a code went to, and whether it was confirmed.
    QString recoveryEmail;
    // Set only by a matching forgotPasswordOTPVerify, and cleared again by a new send or a
    // successful reset, so each reset needs its own verified code.
    bool recoveryVerified = false;
    // Mobile-number verification: the pair a code went to.
    QString pendingMobile;
    QString pendingCountryCode;
    // Read back by getProviderPrivacy as "Yes" or "No"; starts off.
    bool hipaa = false;
};

// Initial profile returned by getUserBasicInfo. The save actions insert over its keys, so these
// key names must match the ones those handlers write.
QJsonObject sampleProfile() {
    return QJsonObject{
        {QStringLiteral("store_id"), false},
        {QStringLiteral("is_google"), false},
        {QStringLiteral("provider_id"), kProviderId},
        {QStringLiteral("title"), QStringLiteral("Dr.")},
        {QStringLiteral("email"), QString(kEmail)},
        {QStringLiteral("mobile"), QStringLiteral("5550100")},
        {QStringLiteral("country_code"), QStringLiteral("+1")},
        {QStringLiteral("practice_name"), QStringLiteral("Riverside Family Practice")},
        {QStringLiteral("f_name"), QStringLiteral("Avery")},
        {QStringLiteral("l_name"), QStringLiteral("Morgan")},
        {QStringLiteral("provider_name"), QStringLiteral("Dr. Avery Morgan")},
        {QStringLiteral("speciality"), 3},
        {QStringLiteral("specialty_name"), QStringLiteral("Family Medicine")},
        {QStringLiteral("defprompt_id"), 1},
        {QStringLiteral("defprompt_name"), QStringLiteral("SOAP Note")},
        {QStringLiteral("isenable_patconsent"), QStringLiteral("No")},
        {QStringLiteral("patconsent_content"), QStringLiteral("I agree that this visit is recorded for my notes.")},
        {QStringLiteral("provider_signature"), QStringLiteral("Avery Morgan, MD")},
        {QStringLiteral("profileImagePath"), QString()},
        {QStringLiteral("adr1"), QStringLiteral("12 River Road")},
        {QStringLiteral("adr2"), QJsonValue(QJsonValue::Null)},
        {QStringLiteral("city"), QStringLiteral("Springfield")},
        {QStringLiteral("state"), QStringLiteral("IL")},
        {QStringLiteral("zip"), QStringLiteral("62704")},
    };
}

// One getMasterSpecialty entry. The id is sent as a string and every model field is null, so
// specialty(3, name) gives speciality_id "3".
QJsonObject specialty(int id, const QString& name) {
    const QJsonValue none(QJsonValue::Null);
    return QJsonObject{
        {QStringLiteral("speciality_name"), name},
        {QStringLiteral("speciality_id"), QString::number(id)},
        {QStringLiteral("language_model_16khz"), none},
        {QStringLiteral("acoustic_model_16khz"), none},
        {QStringLiteral("weightage_16khz"), none},
        {QStringLiteral("language_model_8khz"), none},
        {QStringLiteral("acoustic_model_8khz"), none},
        {QStringLiteral("weightage_8khz"), none},
        {QStringLiteral("date"), QStringLiteral("2024-01-15")},
    };
}

// One template-list entry. acc_id is always 2, and providerId is kProviderId for the provider's
// own templates and 0 for the shared ones.
QJsonObject templateEntry(int id, int providerId, const QString& name) {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("acc_id"), 2},
                       {QStringLiteral("provider_id"), providerId},
                       {QStringLiteral("template_name"), name}};
}

void installAccount(StandInServer& server, const std::shared_ptr<SigninState>& state) {
    // The e-mail match ignores case, but the password must match exactly. A mismatch in either
    // gives the same "failed" envelope, so the reply never shows which part was wrong.
    server.addAction(QStringLiteral("chkUserWebLogin"), kUser, [state](const StandInRequest& request) {
        const bool known = request.field(QStringLiteral("txtUserName")).compare(state->email, Qt::CaseInsensitive) == 0;
        if (!known || request.field(QStringLiteral("txtPassword")) != state->password)
            return StandInReply::envelope(QStringLiteral("failed"), QStringLiteral("Invalid username or password"));
        return StandInReply::success(
            QJsonObject{{QStringLiteral("jwt"), QString(kToken)}, {QStringLiteral("provider_id"), kProviderId}},
            QStringLiteral("Login successfully"));
    });

    server.addAction(QStringLiteral("forgotPasswordOTPSend"), kUser, [state](const StandInRequest& request) {
        const QString email = request.field(QStringLiteral("txtForGotEmail"));
        // Only the account's own address is accepted, with case ignored. The typed form is kept,
        // and any earlier verification is dropped so a fresh code must be verified.
        if (email.compare(state->email, Qt::CaseInsensitive) != 0)
            return StandInReply::refusal(QStringLiteral("This email is not registered with us."));
        state->recoveryEmail = email;
        state->recoveryVerified = false;
        return StandInReply::success(QJsonValue(QJsonValue::Undefined),
                                     QStringLiteral("OTP has been sent to your registered email address."));
    });

    server.addAction(QStringLiteral("forgotPasswordOTPVerify"), kUser, [state](const StandInRequest& request) {
        // Needs a prior successful send: while recoveryEmail is empty no address can match, so
        // verify cannot succeed before forgotPasswordOTPSend.
        const bool sameEmail =
            !state->recoveryEmail.isEmpty() &&
            request.field(QStringLiteral("txtForGotEmail")).compare(state->recoveryEmail, Qt::CaseInsensitive) == 0;
        if (!sameEmail || request.field(QStringLiteral("txtVerifyOTP")) != kRecoveryCode)
            return StandInReply::refusal(QStringLiteral("Invalid OTP"));
        state->recoveryVerified = true;
        return StandInReply::success(QJsonValue(QJsonValue::Undefined), QStringLiteral("OTP verified successfully."));
    });

    server.addAction(QStringLiteral("resetPasswordRequest"), kUser, [state](const StandInRequest& request) {
        // Accepts only the address that was verified. The e-mail is compared again so that a reset
        // cannot apply to any address other than the verified one.
        const bool verified =
            state->recoveryVerified &&
            request.field(QStringLiteral("txtForGotEmail")).compare(state->recoveryEmail, Qt::CaseInsensitive) == 0;
        if (!verified)
            return StandInReply::refusal(QStringLiteral("Please verify the OTP first."));
        const QString password = request.field(QStringLiteral("txtNewPass"));
        // An empty new password is refused, and so is a confirmation that differs; both give the
        // same message.
        if (password.isEmpty() || password != request.field(QStringLiteral("txtConfirmPass")))
            return StandInReply::refusal(QStringLiteral("Passwords do not match."));
        state->password = password;
        // Clearing the recovery pair on success means a second reset needs a new send and verify.
        state->recoveryEmail.clear();
        state->recoveryVerified = false;
        return StandInReply::success(QJsonValue(QJsonValue::Undefined),
                                     QStringLiteral("Your password has been reset successfully."));
    });

    // Needs the current password rather than a code, and leaves any pending recovery untouched.
    server.addAction(QStringLiteral("userChangePassword"), kNotes, [state](const StandInRequest& request) {
        if (request.field(QStringLiteral("txtOldPass")) != state->password)
            return StandInReply::refusal(QStringLiteral("Old password is incorrect."));
        const QString password = request.field(QStringLiteral("txtNewPass"));
        if (password.isEmpty() || password != request.field(QStringLiteral("txtConfirmPass")))
            return StandInReply::refusal(QStringLiteral("Passwords do not match."));
        state->password = password;
        return StandInReply::success(QJsonValue(QJsonValue::Undefined),
                                     QStringLiteral("Password changed successfully."));
    });
}

void installProfile(StandInServer& server, const std::shared_ptr<SigninState>& state) {
    // Wraps the current profile in a one-element array, so edits from the save actions show up on
    // the next read.
    server.addAction(QStringLiteral("getUserBasicInfo"), kNotes,
                     [state](const StandInRequest&) { return StandInReply::success(QJsonArray{state->profile}); });

    server.addAction(QStringLiteral("saveUserBasicInfoNew"), kNotes, [state](const StandInRequest& request) {
        // Maps each form part name to the profile key it overwrites. The function-local static is
        // built once and shared by every call.
        static const QList<QPair<QString, QString>> fieldToKey{
            {QStringLiteral("txtProvTitle"), QStringLiteral("title")},
            {QStringLiteral("txtProvName"), QStringLiteral("provider_name")},
            {QStringLiteral("txtProvSpecialtyId"), QStringLiteral("speciality")},
            {QStringLiteral("txtProvSpecialtyName"), QStringLiteral("specialty_name")},
            {QStringLiteral("txtPracticeName"), QStringLiteral("practice_name")},
            {QStringLiteral("txtProvSign"), QStringLiteral("provider_signature")},
            {QStringLiteral("txtProvEmail"), QStringLiteral("email")},
            {QStringLiteral("txtProvPhone"), QStringLiteral("mobile")},
            {QStringLiteral("txtProvCountryCode"), QStringLiteral("country_code")},
            {QStringLiteral("txtAddress1"), QStringLiteral("adr1")},
            {QStringLiteral("txtAddress2"), QStringLiteral("adr2")},
            {QStringLiteral("txtCity"), QStringLiteral("city")},
            {QStringLiteral("txtState"), QStringLiteral("state")},
            {QStringLiteral("txtZipcode"), QStringLiteral("zip")},
        };
        // A broken or empty multipart body is refused before anything in the profile changes.
        if (request.multipartBroken || request.parts.isEmpty())
            return StandInReply::refusal(QStringLiteral("Invalid form data"));
        // Only parts that are present are copied. A field left out keeps its old value, while a
        // present but empty one clears it. Every value is stored as a string, speciality included.
        for (const auto& [field, key] : fieldToKey)
            if (request.part(field))
                state->profile.insert(key, request.field(field));
        // An uploaded image changes only the stored path, which is built from the sent file name:
        // "me.png" gives "/uploads/profile/me.png". The image bytes are not kept.
        if (const StandInPart* image = request.part(QStringLiteral("imageUpload")); image && image->fileName)
            state->profile.insert(QStringLiteral("profileImagePath"),
                                  QStringLiteral("/uploads/profile/%1").arg(*image->fileName));
        return StandInReply::success(QJsonValue(QJsonValue::Undefined),
                                     QStringLiteral("Profile updated successfully."));
    });

    server.addAction(QStringLiteral("clearProfilePic"), kNotes, [state](const StandInRequest&) {
        // Sets the path to an empty string rather than removing the key, the same as in the
        // initial profile.
        state->profile.insert(QStringLiteral("profileImagePath"), QString());
        return StandInReply::success(QJsonValue(QJsonValue::Undefined), QStringLiteral("Profile picture removed."));
    });

    server.addAction(QStringLiteral("saveDefaultPromptConsent"), kNotes, [state](const StandInRequest& request) {
        // All four fields are written unconditionally and stored as strings. A field missing from
        // the request is stored as whatever request.field gives for it.
        state->profile.insert(QStringLiteral("defprompt_id"), request.field(QStringLiteral("defPromptId")));
        state->profile.insert(QStringLiteral("defprompt_name"), request.field(QStringLiteral("defPromptName")));
        state->profile.insert(QStringLiteral("isenable_patconsent"), request.field(QStringLiteral("isEnableConsent")));
        state->profile.insert(QStringLiteral("patconsent_content"), request.field(QStringLiteral("consentText")));
        return StandInReply::success(QJsonValue(QJsonValue::Undefined), QStringLiteral("Preferences saved."));
    });

    server.addAction(QStringLiteral("profileProviderMobileOTPSend"), kDev, [state](const StandInRequest& request) {
        const QString mobile = request.field(QStringLiteral("txtProvMobileNo"));
        // Only an empty number is refused; the country code may be empty. A new send replaces any
        // pair that is still pending.
        if (mobile.isEmpty())
            return StandInReply::refusal(QStringLiteral("Please enter a mobile number."));
        state->pendingMobile = mobile;
        state->pendingCountryCode = request.field(QStringLiteral("txtProvMobileCountryCode"));
        return StandInReply::success(QJsonValue(QJsonValue::Undefined),
                                     QStringLiteral("OTP sent to your mobile number."));
    });

    server.addAction(QStringLiteral("profileProviderMobileOTPVerify"), kDev, [state](const StandInRequest& request) {
        // The number and the country code must both equal the pending pair exactly. An empty
        // pendingMobile means no send is outstanding.
        const bool samePair = !state->pendingMobile.isEmpty() &&
                              request.field(QStringLiteral("txtProvMobileNo")) == state->pendingMobile &&
                              request.field(QStringLiteral("txtProvMobileCountryCode")) == state->pendingCountryCode;
        if (!samePair || request.field(QStringLiteral("txtVerifyOTP")) != kMobileCode)
            return StandInReply::refusal(QStringLiteral("Invalid OTP"));
        // Only a verified number reaches the profile. Clearing pendingMobile afterwards makes a
        // repeat of the same verify fail.
        state->profile.insert(QStringLiteral("mobile"), state->pendingMobile);
        state->profile.insert(QStringLiteral("country_code"), state->pendingCountryCode);
        state->pendingMobile.clear();
        return StandInReply::success(QJsonValue(QJsonValue::Undefined),
                                     QStringLiteral("Mobile number verified successfully."));
    });

    server.addAction(QStringLiteral("getProviderPrivacy"), kDev, [state](const StandInRequest&) {
        return StandInReply::success(QJsonArray{QJsonObject{
            {QStringLiteral("is_hipaaenable"), state->hipaa ? QStringLiteral("Yes") : QStringLiteral("No")}}});
    });

    server.addAction(QStringLiteral("saveProviderPrivacy"), kDev, [state](const StandInRequest& request) {
        // Any value other than exactly "Yes" turns the flag off.
        state->hipaa = request.field(QStringLiteral("isHipaa")) == QLatin1String("Yes");
        return StandInReply::success(QJsonValue(QJsonValue::Undefined), QStringLiteral("Privacy settings saved."));
    });
}

// Fixed lookup lists. None of these handlers reads the request or any state.
void installLists(StandInServer& server) {
    server.addAction(QStringLiteral("getMasterSpecialty"), kNotes, [](const StandInRequest&) {
        return StandInReply::success(
            QJsonArray{specialty(1, QStringLiteral("Cardiology")), specialty(2, QStringLiteral("Dermatology")),
                       specialty(3, QStringLiteral("Family Medicine")), specialty(4, QStringLiteral("Pediatrics"))});
    });

    server.addAction(QStringLiteral("getAppType"), kNotes, [](const StandInRequest&) {
        return StandInReply::success(
            QJsonArray{QJsonObject{{QStringLiteral("apptype_name"), QStringLiteral("New Patient")}},
                       QJsonObject{{QStringLiteral("apptype_name"), QStringLiteral("Follow Up")}},
                       QJsonObject{{QStringLiteral("apptype_name"), QStringLiteral("Consultation")}}});
    });

    // Constant counters, whatever the other actions have done.
    server.addAction(QStringLiteral("get_dropdown_counts_2"), kNotes, [](const StandInRequest&) {
        return StandInReply::success(QJsonObject{{QStringLiteral("read_count"), 3},
                                                 {QStringLiteral("unread_count"), 2},
                                                 {QStringLiteral("ehr_posted_count"), 1},
                                                 {QStringLiteral("inactive_count"), 1},
                                                 {QStringLiteral("paused_status"), 1}});
    });

    server.addAction(QStringLiteral("getProvtemplatename"), kNotes, [](const StandInRequest&) {
        return StandInReply::success(QJsonArray{templateEntry(11, kProviderId, QStringLiteral("Follow-up Visit")),
                                                templateEntry(12, kProviderId, QStringLiteral("Annual Physical"))});
    });

    server.addAction(QStringLiteral("templatename"), kNotes, [](const StandInRequest&) {
        return StandInReply::success(QJsonArray{templateEntry(1, 0, QStringLiteral("SOAP Note")),
                                                templateEntry(2, 0, QStringLiteral("History and Physical")),
                                                templateEntry(3, 0, QStringLiteral("Progress Note"))});
    });
}

} // namespace

void installSigninServicesActions(StandInServer& server) {
    auto state = std::make_shared<SigninState>();
    // The profile is seeded before the handlers are registered, because getUserBasicInfo returns
    // it as it is.
    state->profile = sampleProfile();
    installAccount(server, state);
    installProfile(server, state);
    installLists(server);
}
