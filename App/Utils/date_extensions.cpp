/*
 * Formats and parses dates, times and durations for server and screen text. DatePattern turns
 * Unicode-style patterns into Qt format letters and always applies the en-US locale, and each
 * DateTypes helper is a fixed pattern passed through it. The remaining helpers build hour, minute
 * and duration strings by hand with zero padding.
 */
#include "Utils/date_extensions.h"

#include <QLocale>
#include <QStringList>

namespace {

// A fixed locale keeps month names, day names and the AM/PM marker in English whatever the system
// locale is.
QLocale usLocale() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QString twoDigits(long long value) {
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString DatePattern::toQt(const QString& unicodePattern) {
    QString out;
    const qsizetype n = unicodePattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = unicodePattern.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted literal text is written the same way in both.
            const qsizetype end = unicodePattern.indexOf(QLatin1Char('\''), i + 1);
            // A quote with no closing quote copies the rest of the pattern as it stands.
            const qsizetype stop = end < 0 ? n : end + 1;
            out += unicodePattern.mid(i, stop - i);
            i = stop;
            continue;
        }
        // Counts the run of identical letters so the whole run is translated at once; "EEEE" is
        // one run of 4.
        qsizetype run = 1;
        while (i + run < n && unicodePattern.at(i + run) == c)
            ++run;
        switch (c.unicode()) {
        case 'a': // the AM/PM marker
            // A whole run becomes a single "AP", so "aa" gives "PM" rather than "PMPM".
            out += QStringLiteral("AP");
            break;
        case 'S': // fractions of a second: Qt only has milliseconds
            // A run of S of any length becomes exactly three millisecond digits.
            out += QStringLiteral("zzz");
            break;
        case 'E':
            // Runs of 1 to 3 give the short day name and runs of 4 or more the full name.
            out += run >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
            break;
        default:
            // Other letters and punctuation (y, M, d, H, h, m, s, separators) are copied
            // unchanged, run length included.
            out += QString(run, c);
            break;
        }
        i += run;
    }
    return out;
}

QString DatePattern::format(const QDateTime& dateTime, const QString& unicodePattern) {
    return usLocale().toString(dateTime, toQt(unicodePattern));
}

QDateTime DatePattern::parse(const QString& text, const QString& unicodePattern) {
    QDateTime parsed = usLocale().toDateTime(text, toQt(unicodePattern));
    // "yyyy" contains "yyy", so only a pattern with exactly two y letters counts as a short year;
    // a text year "25" that Qt reads as 1925 becomes 2025.
    const bool shortYear =
        unicodePattern.contains(QStringLiteral("yy")) && !unicodePattern.contains(QStringLiteral("yyy"));
    // Qt reads "yy" as 19xx; the server's two-digit years are this century's.
    if (parsed.isValid() && shortYear && parsed.date().year() < 2000)
        parsed = parsed.addYears(100);
    return parsed;
}

QString DateTypes::toNormalDate(const QDateTime& dateTime) {
    return DatePattern::format(dateTime, QStringLiteral("yyyy-MM-dd"));
}

QString DateTypes::toCreateTicketDate(const QDateTime& dateTime) {
    return DatePattern::format(dateTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DateTypes::tocheckTime(const QDateTime& dateTime) {
    return DatePattern::format(dateTime, QStringLiteral("yyyy-MM-dd HH:mm:ss SSS"));
}

QString DateTypes::toDisplayDate(const QDateTime& dateTime) {
    return DatePattern::format(dateTime, QStringLiteral("MM/dd/yyyy"));
}

QString DateTypes::toTicketDate(const QDateTime& dateTime) {
    // "aa" becomes "AP", so an afternoon time prints as "03:07 PM".
    return DatePattern::format(dateTime, QStringLiteral("MM/dd/yyyy hh:mm aa"));
}

QString DateTypes::toChatDate(const QDateTime& dateTime) {
    return DatePattern::format(dateTime, QStringLiteral("MMM dd, yyyy"));
}

QString DateTypes::toNormalTime(const QDateTime& dateTime) {
    return DatePattern::format(dateTime, QStringLiteral("hh:mm aa"));
}

std::optional<QTime> DateTimeFormats::toTime(const QString& text) {
    const QStringList pieces = text.split(QLatin1Char(':'));
    // At least hour and minute are needed; any pieces after the second, such as seconds, are
    // ignored.
    if (pieces.size() < 2)
        return std::nullopt;
    bool hourOk = false;
    bool minuteOk = false;
    // Each piece is trimmed and read in base 10, so " 9" reads as 9.
    const int hour = pieces.at(0).trimmed().toInt(&hourOk, 10);
    const int minute = pieces.at(1).trimmed().toInt(&minuteOk, 10);
    if (!hourOk || !minuteOk || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    return QTime(hour, minute);
}

QString TimeRelatedExtension::toTimeOfDay(const QTime& time) {
    const int hour = time.hour();
    const QString marker = hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM");
    // Only hours above 12 are reduced, so 0 and 12 are kept as they are and 13 shows as 1.
    const int shown = hour <= 12 ? hour : hour - 12;
    return formatNumber(shown) + QStringLiteral(" : ") + formatNumber(time.minute()) + marker;
}

QString TimeRelatedExtension::toApiTime(const QTime& time) {
    return formatNumber(time.hour()) + QLatin1Char(':') + formatNumber(time.minute());
}

QString DurConvertor::toRec(std::chrono::milliseconds duration) {
    // Only whole seconds count: 65,999 ms truncates to 65 s and prints "00:01:05"; 360,000 s
    // prints "100:00:00".
    const long long totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    const long long hours = totalSeconds / 3600;
    const long long minutes = (totalSeconds % 3600) / 60;
    const long long seconds = totalSeconds % 60;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
}

QString IntegerExtentionForConversion::toTwoDigit(int value) {
    const QString text = QString::number(value);
    // Only one-character text is padded, so "-5" is left as it is.
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}

QString formatNumber(int value) {
    // Values up to 9 get a leading zero; 10 and above print as they are.
    return value > 9 ? QString::number(value) : QLatin1Char('0') + QString::number(value);
}
