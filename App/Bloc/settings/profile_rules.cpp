/*
 * Holds the profile form's signature text helpers and its field checks. A signature is kept as
 * lines split by "\n": the greeting, then title and name, then specialty, then practice.
 * defaultSignature builds that shape and changeSign rewrites one of its lines in place, so both
 * depend on that order. Each validator returns the message to show, or nothing when the text
 * passes; city and state share one name check that differs only in its messages.
 */
#include "Bloc/settings/profile_rules.h"

#include <QRegularExpression>
#include <QStringList>

namespace profile_rules {

namespace {

constexpr int kMinAddress = 5;
constexpr int kMaxAddress = 100;
constexpr int kMaxZip = 6;
constexpr int kMinSignature = 15;

// The patterns carry their own ^ and $ anchors, so any match here means the whole text fits.
bool matchesWhole(const QRegularExpression& pattern, const QString& text) {
    return pattern.match(text).hasMatch();
}

std::optional<QString> placeName(const QString& text, const QString& empty, const QString& invalid) {
    // Only the first word may hold hyphens, and later words follow after a single space: "New
    // York" and "Wilkes-Barre" pass, but "New  York" (two spaces), a trailing space or "Port
    // Wilkes-Barre" fail.
    static const QRegularExpression pattern(QStringLiteral(R"(^[A-Za-z-]+(?:[ ][A-Za-z]+)*$)"));
    if (text.isEmpty())
        return empty;
    if (!matchesWhole(pattern, text))
        return invalid;
    return std::nullopt;
}

} // namespace

QString storedSignature(const QString& signature) {
    QString text = signature;
    // Only one blank after each line break is dropped, because replaced text is not scanned again:
    // "\n  Dr." becomes "\n Dr.".
    text.replace(QStringLiteral("\n "), QStringLiteral("\n"));
    return text;
}

QString defaultSignature(const QString& title, const QString& name, const QString& specialty, const QString& practice) {
    // The title and name are joined with nothing between them, so "Dr." and "X" give "Dr.X";
    // changeSign later splits that line on "." to tell the two apart.
    return QStringLiteral("Regards,\n") + title + name + QStringLiteral(",\n") + specialty + QStringLiteral(",\n") +
           practice;
}

QString changeSign(const QString& signature, int index, const QString& text, bool isTitle) {
    QStringList lines = signature.split(QLatin1Char('\n'));
    // Lines count from 0: line 0 is the greeting.
    if (index < 1 || index > 3 || index >= lines.size())
        return signature;
    if (index == 1) {
        QStringList pieces = lines.at(index).split(QLatin1Char('.'));
        if (pieces.size() < 2)
            return signature;
        pieces[isTitle ? 0 : 1] = text;
        lines[index] = pieces.join(QLatin1Char('.'));
    } else {
        lines[index] = text;
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> titleChoice(const std::optional<QString>& stored) {
    if (!stored || stored->isEmpty())
        return std::nullopt;
    QString title = *stored;
    // Every dot is removed, not only a trailing one.
    title.remove(QLatin1Char('.'));
    return title;
}

std::optional<QString> specialtyId(const QList<Speciality>& specialities, const QString& name) {
    // Only the first specialty whose name matches exactly, case included, is used. If it has no id
    // the search stops there and returns none, even when a later entry with the same name has an
    // id.
    for (const Speciality& speciality : specialities)
        if (speciality.speciality_name == name)
            return speciality.speciality_id ? std::optional<QString>(QString::number(*speciality.speciality_id))
                                            : std::nullopt;
    return std::nullopt;
}

std::optional<QString> validateAddress(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(R"(^[A-Za-z0-9\s.,#"\-/]+$)"));
    if (text.isEmpty())
        return QStringLiteral("Enter address");
    // Lengths 5 to 100 count UTF-16 units, and only letters, digits, whitespace and . , # " - /
    // are allowed: "12 Main St." passes, while "Apt 4B; rear" fails on the ";".
    if (text.size() < kMinAddress || text.size() > kMaxAddress || !matchesWhole(pattern, text))
        return QStringLiteral("Invalid address format");
    return std::nullopt;
}

std::optional<QString> validateCity(const QString& text) {
    return placeName(text, QStringLiteral("Enter City Name"), QStringLiteral("City name is not valid"));
}

std::optional<QString> validateState(const QString& text) {
    return placeName(text, QStringLiteral("Enter State Name"), QStringLiteral("State name is not valid"));
}

std::optional<QString> validateZip(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("ZIP code is required");
    // Only presence and length are checked: "ABC" passes and "1234567" fails.
    if (text.size() > kMaxZip)
        return QStringLiteral("Give valid ZIP");
    return std::nullopt;
}

std::optional<QString> validateSignature(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Signature shouldn't be empty !");
    // Every character counts toward the 15, spaces and line breaks included.
    if (text.size() < kMinSignature)
        return QStringLiteral("Signature should contains atleast 15 letters");
    return std::nullopt;
}

} // namespace profile_rules
