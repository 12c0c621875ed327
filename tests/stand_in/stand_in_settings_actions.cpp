/*
 * Keeps one mutable provider profile and registers the settings actions that read and change it,
 * so a profile read after a save shows the save. The object is a child of the server, named so
 * that standInSettings can find it. The constructor serves the starting picture and then calls
 * install. Each saving handler first checks the refusals set by refuse, and only then writes into
 * m_profile. A picture upload adds a new static file, and getUserBasicInfo turns the stored
 * relative image path into a full address on this server. The mobile check is a two-step exchange:
 * the send stores a pending number, and the verify commits it only when the number and the code
 * match.
 */
#include "stand_in_settings_actions.h"

#include "stand_in_server.h"
#include "stand_in_signin_actions.h"
#include "stand_in_ticket_actions.h"

#include <QJsonArray>

namespace {

using namespace signin_sample;

// Module names passed to addAction: the profile and preference actions use kNotes, and the
// mobile-number check uses kDev.
const QString kNotes = QStringLiteral("ParlixNotes");
const QString kDev = QStringLiteral("devTest");

} // namespace

// The server is the QObject parent, so it owns and deletes this object, and m_server stays valid
// for as long as the handlers installed on it can run.
StandInSettings::StandInSettings(StandInServer& server)
    : QObject(&server)
    , m_server(server)
    , m_profile(sampleProfile())
    , m_picture(StandInTickets::samplePicture()) {
    // standInSettings looks the object up by this exact name, so renaming it breaks that lookup.
    setObjectName(QStringLiteral("standInSettings"));
    // The starting picture is served at kPicturePath, the path the sample profile names, so a
    // client that follows profileImagePath downloads m_picture.
    server.setStaticFile(QString::fromLatin1(kPicturePath), m_picture, "image/png");
    install(server);
}

// profileImagePath starts as the relative kPicturePath, and answeredProfile turns it into a full
// address when it answers.
QJsonObject StandInSettings::sampleProfile() {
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
        {QStringLiteral("defprompt_id"), 11},
        {QStringLiteral("defprompt_name"), QStringLiteral("Follow-up Visit")},
        {QStringLiteral("isenable_patconsent"), QStringLiteral("Yes")},
        {QStringLiteral("patconsent_content"),
         QStringLiteral("I agree that this visit is recorded so that my provider's notes can be written.")},
        {QStringLiteral("provider_signature"),
         QStringLiteral("Regards,\nDr.Avery Morgan,\nFamily Medicine,\nRiverside Family Practice")},
        {QStringLiteral("profileImagePath"), QString::fromLatin1(kPicturePath)},
        {QStringLiteral("adr1"), QStringLiteral("12 River Road")},
        {QStringLiteral("adr2"), QStringLiteral("Suite 4")},
        {QStringLiteral("city"), QStringLiteral("Springfield")},
        {QStringLiteral("state"), QStringLiteral("IL")},
        {QStringLiteral("zip"), QStringLiteral("62704")},
    };
}

// A later call for the same action replaces the message. A nullopt message still makes the action
// refuse.
void StandInSettings::refuse(const QString& action, const std::optional<QString>& message) {
    m_refusals.insert(action, message);
}

std::optional<QString> StandInSettings::refusal(const QString& action) const {
    const auto it = m_refusals.constFind(action);
    if (it == m_refusals.cend())
        return std::nullopt;
    // An entry that holds nullopt must still refuse, so it yields an engaged optional holding an
    // empty QString rather than nullopt.
    return it->value_or(QString());
}

QJsonObject StandInSettings::answeredProfile() const {
    QJsonObject profile = m_profile;
    const QString path = profile.value(QLatin1StringView("profileImagePath")).toString();
    if (path.startsWith(QLatin1Char('/')))
        profile.insert(QStringLiteral("profileImagePath"), m_server.baseUrl().resolved(QUrl(path)).toString());
    return profile;
}

void StandInSettings::install(StandInServer& server) {
    // The profile is answered as the single element of an array inside the success envelope.
    server.addAction(QStringLiteral("getUserBasicInfo"), kNotes,
                     [this](const StandInRequest&) { return StandInReply::success(QJsonArray{answeredProfile()}); });

    server.addAction(QStringLiteral("saveUserBasicInfoNew"), kNotes, [this](const StandInRequest& request) {
        static const QList<QPair<QString, QString>> fieldToKey{
            {QStringLiteral("txtProvTitle"), QStringLiteral("title")},
            {QStringLiteral("txtProvSpecialtyId"), QStringLiteral("speciality")},
            {QStringLiteral("txtProvSpecialtyName"), QStringLiteral("specialty_name")},
            {QStringLiteral("txtPracticeName"), QStringLiteral("practice_name")},
            {QStringLiteral("txtProvSign"), QStringLiteral("provider_signature")},
            {QStringLiteral("txtProvPhone"), QStringLiteral("mobile")},
            {QStringLiteral("txtProvCountryCode"), QStringLiteral("country_code")},
            {QStringLiteral("txtAddress1"), QStringLiteral("adr1")},
            {QStringLiteral("txtAddress2"), QStringLiteral("adr2")},
            {QStringLiteral("txtCity"), QStringLiteral("city")},
            {QStringLiteral("txtState"), QStringLiteral("state")},
            {QStringLiteral("txtZipcode"), QStringLiteral("zip")},
        };
        // The refusal check comes before any form check, so a refused save changes nothing.
        if (const std::optional<QString> message = refusal(QStringLiteral("saveUserBasicInfoNew")))
            return StandInReply::refusal(*message);
        // Broken or empty multipart data is refused, and the profile is left untouched.
        if (request.multipartBroken || request.parts.isEmpty())
            return StandInReply::refusal(QStringLiteral("Invalid form data"));
        // Only fields sent as parts overwrite their keys, so a partial save keeps the stored
        // values of the fields that were left out.
        for (const auto& [field, key] : fieldToKey)
            if (request.part(field))
                m_profile.insert(key, request.field(field));
        // For example, "Avery Jo Morgan" gives f_name "Avery" and l_name "Jo Morgan", while
        // "Avery" gives f_name "Avery" and an empty l_name.
        if (request.part(QStringLiteral("txtProvName"))) {
            // The server splits the name at its first blank.
            const QString name = request.field(QStringLiteral("txtProvName"));
            const qsizetype blank = name.indexOf(QLatin1Char(' '));
            m_profile.insert(QStringLiteral("f_name"), blank < 0 ? name : name.left(blank));
            m_profile.insert(QStringLiteral("l_name"), blank < 0 ? QString() : name.mid(blank + 1));
            // The title comes from this same request, not from the stored profile.
            m_profile.insert(QStringLiteral("provider_name"),
                             request.field(QStringLiteral("txtProvTitle")) + QLatin1Char(' ') + name);
        }
        // A part without a file name is not treated as an upload, and the picture stays as it was.
        if (const StandInPart* image = request.part(QStringLiteral("imageUpload")); image && image->fileName) {
            // A new address per upload, as the server names each stored file anew.
            const QString path = QStringLiteral("/uploads/profile/%1_%2").arg(++m_uploads).arg(*image->fileName);
            m_picture = image->data;
            // An upload that carries no content type is served as image/png.
            m_server.setStaticFile(path, m_picture, image->contentType.isEmpty() ? "image/png" : image->contentType);
            m_profile.insert(QStringLiteral("profileImagePath"), path);
        }
        return StandInReply::success(QJsonValue(QJsonValue::Undefined),
                                     QStringLiteral("Profile updated successfully."));
    });

    server.addAction(QStringLiteral("clearProfilePic"), kNotes, [this](const StandInRequest&) {
        if (const std::optional<QString> message = refusal(QStringLiteral("clearProfilePic")))
            return StandInReply::refusal(*message);
        // The path is stored as an empty string, which answeredProfile passes through unchanged.
        // The old static file keeps being served.
        m_profile.insert(QStringLiteral("profileImagePath"), QString());
        return StandInReply::success(QJsonValue(QJsonValue::Undefined), QStringLiteral("Profile picture removed."));
    });

    server.addAction(QStringLiteral("saveDefaultPromptConsent"), kNotes, [this](const StandInRequest& request) {
        if (const std::optional<QString> message = refusal(QStringLiteral("saveDefaultPromptConsent")))
            return StandInReply::refusal(*message);
        // Unlike saveUserBasicInfoNew, all four preference keys are overwritten on every save,
        // including from fields that were not sent.
        m_profile.insert(QStringLiteral("defprompt_id"), request.field(QStringLiteral("defPromptId")));
        m_profile.insert(QStringLiteral("defprompt_name"), request.field(QStringLiteral("defPromptName")));
        m_profile.insert(QStringLiteral("isenable_patconsent"), request.field(QStringLiteral("isEnableConsent")));
        m_profile.insert(QStringLiteral("patconsent_content"), request.field(QStringLiteral("consentText")));
        return StandInReply::success(QJsonValue(QJsonValue::Undefined), QStringLiteral("Preferences saved."));
    });

    server.addAction(QStringLiteral("profileProviderMobileOTPSend"), kDev, [this](const StandInRequest& request) {
        const QString mobile = request.field(QStringLiteral("txtProvMobileNo"));
        // An empty number is refused before anything is stored, so an earlier pending pair
        // survives. A successful send replaces any earlier pending pair.
        if (mobile.isEmpty())
            return StandInReply::refusal(QStringLiteral("Please enter a mobile number."));
        m_pendingMobile = mobile;
        m_pendingCountryCode = request.field(QStringLiteral("txtProvMobileCountryCode"));
        return StandInReply::success(QJsonValue(QJsonValue::Undefined),
                                     QStringLiteral("OTP sent to your mobile number."));
    });

    server.addAction(QStringLiteral("profileProviderMobileOTPVerify"), kDev, [this](const StandInRequest& request) {
        // The verify passes only when a send has happened since the last success and the number
        // and country code repeat the pending pair exactly. A pair that was resent in between
        // replaces the old one.
        const bool samePair = !m_pendingMobile.isEmpty() &&
                              request.field(QStringLiteral("txtProvMobileNo")) == m_pendingMobile &&
                              request.field(QStringLiteral("txtProvMobileCountryCode")) == m_pendingCountryCode;
        if (!samePair || request.field(QStringLiteral("txtVerifyOTP")) != kMobileCode)
            return StandInReply::refusal(QStringLiteral("Invalid OTP"));
        m_profile.insert(QStringLiteral("mobile"), m_pendingMobile);
        m_profile.insert(QStringLiteral("country_code"), m_pendingCountryCode);
        // Clearing the pending number makes a repeated verify with the same code fail the samePair
        // test.
        m_pendingMobile.clear();
        return StandInReply::success(QJsonValue(QJsonValue::Undefined),
                                     QStringLiteral("Mobile number verified successfully."));
    });
}

void installSettingsActions(StandInServer& server) {
    // The result is not kept, because the server becomes the parent and owns the new object.
    new StandInSettings(server);
}

StandInSettings& standInSettings(StandInServer& server) {
    // Only direct children are searched. qFatal aborts the run when the install has not happened,
    // instead of returning a dangling reference.
    auto* settings = server.findChild<StandInSettings*>(QStringLiteral("standInSettings"), Qt::FindDirectChildrenOnly);
    if (!settings)
        qFatal("installSettingsActions has not run on this server");
    return *settings;
}
