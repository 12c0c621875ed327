/*
 * Registers the in-app sign-up actions and the scribe list with its pictures. installSignupActions
 * creates one SignupState shared by the account handlers. Those handlers track each new account by
 * its lower-cased e-mail, from creation through e-mail and mobile verification. The mobile code is
 * accepted only after the e-mail code, and the resend actions change no state. installScribes
 * builds the scribe records and their SVG avatars once, serves each avatar as a static file and
 * answers getScribeDetails with the prebuilt array.
 */
#include "stand_in_signup_actions.h"

#include "stand_in_server.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

using namespace signup_sample;

const QString kDev = QStringLiteral("devTest");

// Verification progress of one account; both flags start false when the account is created.
struct PendingAccount {
    bool emailVerified = false;
    bool mobileVerified = false;
};

// Accounts by e-mail address, from their creation on.
struct SignupState {
    QHash<QString, PendingAccount> accounts;
};

// The fields directSignupProvider requires to be non-empty. Other form parts are neither checked
// nor stored.
const QStringList kAccountFields{
    QStringLiteral("txtProvEmail"),
    QStringLiteral("txtProvPassword"),
    QStringLiteral("txtProvMobileCountryCode"),
    QStringLiteral("txtProvMobileNo"),
    QStringLiteral("txtProvTitle"),
    QStringLiteral("txtProvFName"),
    QStringLiteral("txtProvSpecialtyId"),
    QStringLiteral("txtProvSpecialtyName"),
};

// Lower-casing makes the account key case-insensitive, so an address typed with capitals finds the
// account created from its lower-case form.
QString emailOf(const StandInRequest& request) {
    return request.field(QStringLiteral("txtProvEmail")).toLower();
}

// Builds a 120×120 SVG: a coloured square, a white head-and-shoulders shape, and the initials in
// the same colour. colour fills both %1 places and initials fills %2.
QByteArray avatar(const QString& initials, const QString& colour) {
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"120\">"
                          "<rect width=\"120\" height=\"120\" fill=\"%1\"/>"
                          "<circle cx=\"60\" cy=\"46\" r=\"22\" fill=\"white\"/>"
                          "<rect x=\"24\" y=\"76\" width=\"72\" height=\"44\" rx=\"22\" fill=\"white\"/>"
                          "<text x=\"60\" y=\"54\" font-size=\"18\" text-anchor=\"middle\" fill=\"%1\">%2</text>"
                          "</svg>")
        .arg(colour, initials)
        .toUtf8();
}

struct SampleScribe {
    int id;
    const char* name;
    const char* specialty;
    const char* ehr;
    const char* gender;
    const char* years;
    const char* colour;
};

// Sized by kScribeCount, so adding a scribe means raising that constant too; more initializers
// than the bound do not compile.
constexpr SampleScribe kScribes[kScribeCount] = {
    {1, "Rowan Ashby", "Pediatrics", "Epic", "Female", "6", "#7E3AF2"},
    {2, "Jordan Ellis", "Family Medicine", "Cerner", "Male", "4", "#2563EB"},
    {3, "Casey Morgan", "Cardiology", "Allscripts", "Female", "8", "#DB2777"},
    {4, "Taylor Brooks", "Dermatology", "Athenahealth", "Male", "3", "#059669"},
    {5, "Avery Quinn", "Internal Medicine", "Epic", "Female", "5", "#D97706"},
};

// The same name is used in the record's profile_picture and in the served file's path; id 4 gives
// "scribe_4.svg".
QString pictureName(const SampleScribe& scribe) {
    return QStringLiteral("scribe_%1.svg").arg(scribe.id);
}

// user_id is the id offset by 100, so id 3 gives 103. Apart from the per-scribe fields, every
// record carries the same values.
QJsonObject scribeRecord(const SampleScribe& scribe) {
    return QJsonObject{
        {QStringLiteral("id"), scribe.id},
        {QStringLiteral("user_id"), 100 + scribe.id},
        {QStringLiteral("name"), QString::fromUtf8(scribe.name)},
        {QStringLiteral("email"), QStringLiteral("scribe%1@scribes.notewise.test").arg(scribe.id)},
        {QStringLiteral("year_of_exp"), QString::fromLatin1(scribe.years)},
        {QStringLiteral("ehr_name"), QString::fromUtf8(scribe.ehr)},
        {QStringLiteral("speciality_name"), QString::fromUtf8(scribe.specialty)},
        {QStringLiteral("profile_picture"), pictureName(scribe)},
        {QStringLiteral("gender"), QString::fromLatin1(scribe.gender)},
        {QStringLiteral("no_of_prov_assigned"), QStringLiteral("2")},
        {QStringLiteral("scribe_type"), QStringLiteral("Dedicated")},
        {QStringLiteral("postedby"), 1},
        {QStringLiteral("posteddate"), QStringLiteral("2024-01-15 09:00:00")},
        {QStringLiteral("updatedby"), QJsonValue(QJsonValue::Null)},
        {QStringLiteral("updateddate"), QStringLiteral("2024-02-01 10:30:00")},
        {QStringLiteral("status"), 1},
    };
}

void installAccountActions(StandInServer& server, const std::shared_ptr<SignupState>& state) {
    server.addAction(QStringLiteral("directSignupProvider"), kDev, [state](const StandInRequest& request) {
        // Any empty required field refuses the whole request, before the duplicate check is made.
        for (const QString& field : kAccountFields)
            if (request.field(field).isEmpty())
                return StandInReply::refusal(QStringLiteral("Please fill in every field."));
        const QString email = emailOf(request);
        if (state->accounts.contains(email))
            return StandInReply::refusal(QStringLiteral("This email is already registered."));
        // A new account starts unverified; nothing else from the form is kept.
        state->accounts.insert(email, PendingAccount{});
        return StandInReply::success(QJsonValue(QJsonValue::Undefined),
                                     QStringLiteral("Account created. Codes were sent to your email and mobile."));
    });

    // Builds one handler per resend action, differing only in its message. The handler only checks
    // that the account exists.
    const auto resend = [state](const QString& sent) {
        return [state, sent](const StandInRequest& request) {
            if (!state->accounts.contains(emailOf(request)))
                return StandInReply::refusal(QStringLiteral("No sign-up was found for this email."));
            return StandInReply::success(QJsonValue(QJsonValue::Undefined), sent);
        };
    };
    server.addAction(QStringLiteral("signUpProviderResendEmailOTPSend"), kDev,
                     resend(QStringLiteral("A new code was sent to your email.")));
    server.addAction(QStringLiteral("signUpProviderResendMobileOTPSend"), kDev,
                     resend(QStringLiteral("A new code was sent to your mobile.")));

    server.addAction(QStringLiteral("signupProvEmailOTPVerify"), kDev, [state](const StandInRequest& request) {
        const auto it = state->accounts.find(emailOf(request));
        // An unknown address and a wrong code give the same refusal. Verifying again just sets the
        // flag again.
        if (it == state->accounts.end() || request.field(QStringLiteral("txtVerifyOTP")) != kEmailCode)
            return StandInReply::refusal(QStringLiteral("Invalid OTP"));
        it->emailVerified = true;
        return StandInReply::success(QJsonValue(QJsonValue::Undefined), QStringLiteral("Email verified."));
    });
    server.addAction(QStringLiteral("signupProvMobileOTPVerify"), kDev, [state](const StandInRequest& request) {
        const auto it = state->accounts.find(emailOf(request));
        if (it == state->accounts.end() || request.field(QStringLiteral("txtVerifyOTP")) != kMobileCode)
            return StandInReply::refusal(QStringLiteral("Invalid OTP"));
        // Checked after the code, so a wrong code is reported as invalid even while the e-mail is
        // still unverified.
        if (!it->emailVerified)
            return StandInReply::refusal(QStringLiteral("Please verify your email first."));
        it->mobileVerified = true;
        return StandInReply::success(QJsonValue(QJsonValue::Undefined), QStringLiteral("Mobile number verified."));
    });
}

void installScribes(StandInServer& server) {
    QJsonArray scribes;
    for (const SampleScribe& scribe : kScribes) {
        scribes.append(scribeRecord(scribe));
        const QString name = QString::fromUtf8(scribe.name);
        // Initials are the first letter plus the letter after the first space, so "Ann Lee" gives
        // "AL". With no space, indexOf returns -1 and the first letter is taken twice.
        const QString initials = name.left(1) + name.mid(name.indexOf(QLatin1Char(' ')) + 1, 1);
        server.setStaticFile(QString(kPicturePath) + pictureName(scribe),
                             avatar(initials, QString::fromLatin1(scribe.colour)), QByteArrayLiteral("image/svg+xml"));
    }
    // The dedicated scribe of the completion page.
    server.setStaticFile(QString(kPicturePath) + QStringLiteral("dedicated_scribe.svg"),
                         avatar(QStringLiteral("RA"), QString::fromLatin1(kScribes[0].colour)),
                         QByteArrayLiteral("image/svg+xml"));
    // The array is captured by value once it is built, so every call answers with the same list.
    server.addAction(
        QStringLiteral("getScribeDetails"), QStringLiteral("ParlixNotes"),
        [scribes](const StandInRequest&) { return StandInReply::success(scribes); }, StandInPath::ApiDoubleSlash);
}

} // namespace

void installSignupActions(StandInServer& server) {
    auto state = std::make_shared<SignupState>();
    installAccountActions(server, state);
    installScribes(server);
}
