/*
 * Implements the form rules with two helpers: an anchored regular expression match over the whole
 * text, and a scan for any character from a given set. Each check returns at its first failure, so
 * the order of the checks decides which message is shown when several rules fail. Some rules
 * compare length limits after the pattern and others before it.
 */
#include "Utils/app_validators.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype kMaxLoginId = 60;
constexpr qsizetype kMinLoginId = 8;
constexpr qsizetype kMinPassword = 8;
constexpr qsizetype kOtpLength = 5;
constexpr qsizetype kMaxPhone = 15;
constexpr qsizetype kMinPhone = 7;
constexpr qsizetype kMaxName = 50;
constexpr qsizetype kMaxPractice = 200;
constexpr qsizetype kMinName = 2;

// Whole-text match; a bare "$" would also accept a trailing newline.
bool matchesWhole(const QString& pattern, const QString& text) {
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}

// The scan is linear over the text, and an empty text or an empty set gives false.
bool containsAny(const QString& text, const QString& characters) {
    for (const QChar c : text)
        if (characters.contains(c))
            return true;
    return false;
}

} // namespace

std::optional<QString> Validators::validateEmailTextField(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Login ID cannot be empty");
    static const QString pattern = QStringLiteral(R"([a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,})");
    if (!matchesWhole(pattern, text))
        return QStringLiteral("Please enter a valid email address");
    if (text.size() > kMaxLoginId)
        return QStringLiteral("Login ID must be less than 60 characters");
    if (text.size() < kMinLoginId)
        return QStringLiteral("Login ID must contain 8 characters");
    return std::nullopt;
}

std::optional<QString> Validators::basicPasswordValidation(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Password can't be empty");
    if (text.contains(QLatin1Char(' ')))
        return QStringLiteral("Password can't contain spaces");
    return std::nullopt;
}

std::optional<QString> Validators::validatePasswordTextField(const QString& text, const QString& other) {
    if (text.isEmpty())
        return QStringLiteral("Password cannot be empty");
    if (text.contains(QLatin1Char(' ')))
        return QStringLiteral("Password cannot contain spaces");
    if (text.size() < kMinPassword)
        return QStringLiteral("Password must be at least 8 characters long");
    // The case checks look only at A to Z and a to z, so letters outside ASCII count toward
    // neither rule.
    if (!containsAny(text, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")))
        return QStringLiteral("Password must contain at least one uppercase letter");
    if (!containsAny(text, QStringLiteral("abcdefghijklmnopqrstuvwxyz")))
        return QStringLiteral("Password must contain at least one lowercase letter");
    if (!text.contains(QRegularExpression(QStringLiteral(R"(\d)"))))
        return QStringLiteral("Password must contain at least one digit");
    if (!containsAny(text, QStringLiteral("@$!%*?&")))
        return QStringLiteral("Password must contain at least one special character (@$!%*?&)");
    // The confirmation match comes last, so a weak password reports its weakness before any
    // mismatch.
    if (text != other)
        return QStringLiteral("Confirm Password mismatch");
    return std::nullopt;
}

std::optional<QString> Validators::otpValidator(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("OTP Needs to be filled");
    // The length test comes first, so a text of any other length is rejected without running the
    // pattern.
    if (text.size() == kOtpLength && matchesWhole(QStringLiteral("[0-9]{5}"), text))
        return std::nullopt;
    return QStringLiteral("Enter valid OTP !");
}

std::optional<QString> Validators::phoneNumberValidation(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Mobile Number can't be empty ");
    if (text.contains(QLatin1Char(' ')))
        return QStringLiteral("Phone Number can't contain\n spaces");
    if (text.size() > kMaxPhone)
        return QStringLiteral("Phone number must be under 15\n digits");
    if (text.size() < kMinPhone)
        return QStringLiteral("Phone number must be above 6\n digits");
    // Accepts an optional sign, digits with an optional decimal point, and an optional exponent:
    // 1234567 and +1.5e10 pass, while 123-4567 fails because a dash is allowed only at the start.
    if (!matchesWhole(QStringLiteral(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"), text))
        return QLatin1Char('"') + text + QStringLiteral("\" is not a valid number");
    return std::nullopt;
}

std::optional<QString> Validators::validateName(const QString& text, const QString& label, bool isPractice) {
    if (text.isEmpty())
        return label + QStringLiteral(" is required.");
    // Hyphens, apostrophes, dots, commas, spaces and digits are not in this set, so a text such as
    // A. B-C 2 passes.
    static const QString forbidden = QStringLiteral("\u201D\u201C!@#<>?\":_`~;[]\\|=+)(*&^%");
    if (containsAny(text, forbidden))
        return QStringLiteral("Enter a valid ") + label;
    // Only one of the two maximums applies, chosen by isPractice, while the 2-character minimum
    // applies in both cases.
    if (!isPractice && text.size() > kMaxName)
        return label + QStringLiteral(" must be under 50 characters");
    if (isPractice && text.size() > kMaxPractice)
        return label + QStringLiteral(" must be less than 200 characters");
    if (text.size() < kMinName)
        return label + QStringLiteral(" must contain atleast 2 letters");
    return std::nullopt;
}

std::optional<QString> Validators::nomralValidate(const QString& text, const QString& label, bool isTempalteName) {
    // Empty text passes unless it is a template name, yet a single character still fails the
    // minimum.
    if (text.isEmpty()) {
        if (isTempalteName)
            return QStringLiteral("Please enter a template name.");
        return std::nullopt;
    }
    if (text.size() < kMinName)
        return label + QStringLiteral(" must contain atleast 2 letters");
    return std::nullopt;
}
