/*
 * Implements the shared JSON reading helpers and the date texts the records read and write.
 * JsonReader converts each key with the free helpers here and keeps only its first error, so a
 * record's fromJson can read every field and then pass the reader to readResult. Date-times go
 * first through a fast path for the server's fixed forms and only then through a general ISO 8601
 * pattern. LocalTimeBatch objects form a per-thread stack through currentBatch, and the innermost
 * one caches each day's local offset for the values parseIsoDateTime reads.
 */
#include "Models/json_read.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <cstdlib>

QLocale usLocale() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

namespace {

// Names a value's kind for error messages; Undefined falls through to "missing" because
// QJsonObject::value gives Undefined for an absent key.
QString kindName(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("missing");
}

bool isMissingOrNull(const QJsonValue& value) {
    return value.isNull() || value.isUndefined();
}

// Accepts only a finite JSON number with no fractional part inside the qint64 range: 12.0 gives
// 12, while 12.5 and 1e19 give nothing. A text such as "12" is not a number here.
std::optional<qint64> wholeNumberOf(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 2^63 is the first double beyond qint64.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) >= 9223372036854775808.0)
        return std::nullopt;
    // The double was checked to be whole and within range, so the cast is exact and serves as
    // toInteger's fallback.
    return value.toInteger(static_cast<qint64>(number));
}

// The innermost LocalTimeBatch alive on this thread. Each constructor pushes itself here and each
// destructor restores the outer one, so batches must end in the reverse order of their creation,
// as scoped objects do.
thread_local LocalTimeBatch* currentBatch = nullptr;

// The decimal value of text[from, from + count) when every one of those characters is an ASCII digit.
std::optional<int> digitsAt(QStringView text, qsizetype from, qsizetype count) {
    // Example: "2024" read from 0 with count 4 gives 2024, and "20a4" gives nothing. The caller
    // must keep from + count within the text.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-ddTHH:mm:ss", the forms the server writes, read without
// the general pattern; nothing for any other text, which the pattern then reads.
std::optional<std::pair<QDate, QTime>> plainIsoDateTime(QStringView text) {
    // Only the exact lengths 10 and 19 with dashes at 4 and 7 qualify; "2024-3-05" has length 9
    // and goes to the general pattern.
    if ((text.size() != 10 && text.size() != 19) || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    if (!year || !month || !day)
        return std::nullopt;
    // A date alone means midnight. An impossible day such as "2024-02-30" still leaves here as an
    // invalid QDate, which parseIsoDateTime refuses.
    if (text.size() == 10)
        return std::pair{QDate(*year, *month, *day), QTime(0, 0)};
    if ((text[10] != u' ' && text[10] != u'T') || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const auto hour = digitsAt(text, 11, 2);
    const auto minute = digitsAt(text, 14, 2);
    const auto second = digitsAt(text, 17, 2);
    if (!hour || !minute || !second)
        return std::nullopt;
    return std::pair{QDate(*year, *month, *day), QTime(*hour, *minute, *second)};
}

// Pads to two digits: 3 gives "03".
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// Example: 12.0 gives "12", 0.1 gives "0.1" and the list [1,2] gives "[1,2]"; a fraction or a
// number beyond qint64 is written in its shortest round-trip form.
QString jsonTextForm(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        if (const auto whole = wholeNumberOf(value))
            return QString::number(*whole);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

// A text id is returned untrimmed, so " 7" stays " 7", while " " and " null " are refused. A
// number 42.0 becomes "42", and 4.5 is refused.
std::optional<QString> usableId(const QJsonValue& value) {
    if (value.isString()) {
        const QString text = value.toString();
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed == QLatin1String("null"))
            return std::nullopt;
        return text;
    }
    if (const auto whole = wholeNumberOf(value))
        return QString::number(*whole);
    return std::nullopt;
}

// toLongLong fails on an empty text, a fraction or a value beyond qint64, so those give nothing; "
// -7 " gives -7.
std::optional<qint64> parseWholeNumber(const QString& text) {
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

// Pushes this batch on the thread's stack; m_outer keeps the previous innermost batch for the
// destructor.
LocalTimeBatch::LocalTimeBatch()
    : m_outer(currentBatch) {
    currentBatch = this;
}

LocalTimeBatch::~LocalTimeBatch() {
    currentBatch = m_outer;
}

// Without a live batch each value is converted on its own by the QDateTime constructor in local
// time.
QDateTime LocalTimeBatch::localDateTime(const QDate& date, const QTime& time) {
    return currentBatch ? currentBatch->convert(date, time) : QDateTime(date, time);
}

// Each date is looked up once: the offsets at the start of that day and of the next are compared,
// and when they differ the day is stored as nothing, so each later value of that day takes the
// plain local conversion. On a day that moves from UTC-5 to UTC-4, atStart and atEnd differ.
QDateTime LocalTimeBatch::convert(const QDate& date, const QTime& time) {
    auto known = m_offsets.constFind(date);
    if (known == m_offsets.constEnd()) {
        const int atStart = date.startOfDay().offsetFromUtc();
        const int atEnd = date.addDays(1).startOfDay().offsetFromUtc();
        known = m_offsets.insert(date, atStart == atEnd ? std::optional<int>(atStart) : std::nullopt);
    }
    if (!*known)
        return QDateTime(date, time);
    // The day's one offset, fixed: any local-time conversion would ask the time-zone data again. The
    // instant and the wall time are those a local date-time of that day has.
    return QDateTime(date, time, Qt::OffsetFromUTC, **known);
}

// A text the fast path recognises but holds an impossible date or time is refused at once rather
// than tried with the pattern; only texts it does not recognise, such as ones with a zone or a
// fraction, reach the pattern.
std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    if (const auto plain = plainIsoDateTime(text)) {
        if (!plain->first.isValid() || !plain->second.isValid())
            return std::nullopt;
        const QDateTime local = LocalTimeBatch::localDateTime(plain->first, plain->second);
        if (!local.isValid())
            return std::nullopt;
        return local;
    }
    // Captures: 1 the year with an optional sign and four to six digits, 2 and 3 month and day, 4
    // to 6 hour, minute and second, 7 the fraction, 8 the whole zone, 9 its sign, 10 and 11 its
    // hours and minutes. Separators may be left out, as in "20240305T1230".
    static const QRegularExpression pattern(QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
                                                           R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
                                                           R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;

    // The fraction is padded and cut to milliseconds: "5" gives 500 and "1234" gives 123.
    int msecs = 0;
    if (const QString fraction = match.captured(7); !fraction.isEmpty())
        msecs = (fraction + QStringLiteral("00")).left(3).toInt();
    // Absent parts capture empty text, which toInt reads as 0, so "2024-03-05T12" is 12:00:00.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), msecs);
    if (!time.isValid())
        return std::nullopt;

    // Without a zone the value is local time, taken through the batch when one is alive; a wall
    // time that daylight saving skips is invalid and fails.
    if (match.captured(8).isEmpty()) {
        const QDateTime local = LocalTimeBatch::localDateTime(date, time);
        if (!local.isValid())
            return std::nullopt;
        return local;
    }
    // A "Z" keeps the time as UTC, and an offset is removed to reach UTC: 12:00+02:00 becomes
    // 10:00Z, and 12:00-05:30 becomes 17:30Z.
    QDateTime utc(date, time, Qt::UTC);
    if (!match.captured(9).isEmpty()) {
        const int offsetHours = match.captured(10).toInt();
        const int offsetMinutes = match.captured(11).toInt();
        if (offsetMinutes > 59)
            return std::nullopt;
        const int offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60;
        // A time at +02:00 is two hours ahead of UTC.
        utc = utc.addSecs(match.captured(9) == QLatin1String("+") ? -offsetSeconds : offsetSeconds);
    }
    return utc;
}

QString isoDateTimeText(const QDateTime& dateTime) {
    QString text = dayText(dateTime.date()) + QLatin1Char('T') + usLocale().toString(dateTime.time(), "HH:mm:ss.zzz");
    if (dateTime.timeSpec() == Qt::UTC)
        text += QLatin1Char('Z');
    return text;
}

QJsonValue isoDateTimeValue(const QDateTime& dateTime) {
    return dateTime.isValid() ? QJsonValue(isoDateTimeText(dateTime)) : QJsonValue(QJsonValue::Null);
}

QString dayText(const QDate& date) {
    // A year before 1 is written as the reader takes it, the sign ahead of four digits ("-0244").
    const int year = date.year();
    // The width 4 is a minimum: year 24 gives "0024", and a year above 9999 keeps all its digits.
    return QStringLiteral("%1%2-%3-%4")
        .arg(year < 0 ? QStringLiteral("-") : QString())
        .arg(std::abs(year), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(date.month()), twoDigits(date.day()));
}

std::optional<QDate> parseMonthDayYear(const QString& text) {
    // "MM/dd/yyyy" as every row of the appointment list carries it, read without the pattern.
    if (text.size() == 10 && text[2] == u'/' && text[5] == u'/') {
        const auto month = digitsAt(text, 0, 2);
        const auto day = digitsAt(text, 3, 2);
        const auto year = digitsAt(text, 6, 4);
        if (month && day && year) {
            const QDate date(*year, *month, *day);
            return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
        }
    }
    // Any other text goes through the lenient pattern: "3/5/2024" and " 03/05/24 " are both read,
    // the latter as the year 24 with no century added.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{1,4})\s*$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // QDate takes year, month and day, so the captures are passed as 3, 1, 2.
    const QDate date(match.captured(3).toInt(), match.captured(1).toInt(), match.captured(2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> parseMonthDayYearTime(const QString& text, bool twoDigitYear) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4}|\d{2})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])\s*$)"));
    const auto match = pattern.match(text);
    // Without twoDigitYear a two-digit year is refused.
    if (!match.hasMatch() || (!twoDigitYear && match.captured(3).size() != 4))
        return std::nullopt;

    int year = match.captured(3).toInt();
    if (match.captured(3).size() == 2) {
        // A two-digit year is placed in the 100 years that start 80 years back. Example: in 2025
        // windowStart is 1945 and the century base 1900, so "44" gives 1944, which is below 1945
        // and becomes 2044, while "50" gives 1950.
        const int windowStart = QDate::currentDate().year() - 80;
        year += windowStart - windowStart % 100;
        if (year < windowStart)
            year += 100;
    }
    int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    // A 12-hour clock: 12 AM becomes 0, 12 PM stays 12, and 1 PM becomes 13.
    if (hour < 1 || hour > 12)
        return std::nullopt;
    hour %= 12;
    if (match.captured(6).toUpper() == QLatin1String("PM"))
        hour += 12;

    const QDate date(year, match.captured(1).toInt(), match.captured(2).toInt());
    const QTime time(hour, minute);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Built in local time without the batch; the validity check refuses a wall time that the local
    // zone skips.
    const QDateTime local(date, time);
    if (!local.isValid())
        return std::nullopt;
    return local;
}

// Keeps only the first failure, so the reported error names the earliest bad key in read order.
void JsonReader::fail(const QString& why) {
    if (m_error.isEmpty())
        m_error = why;
}

// The message reads like "\"id\" is a text, expected a whole number".
void JsonReader::failKind(const char* key, const char* expected) {
    fail(QStringLiteral("\"%1\" is %2, expected %3")
             .arg(QLatin1String(key), kindName(value(key)), QLatin1String(expected)));
}

bool JsonReader::contains(const char* key) const {
    return m_object.contains(QLatin1String(key));
}

QJsonValue JsonReader::value(const char* key) const {
    return m_object.value(QLatin1String(key));
}

// Never fails: any kind, even a list or an object, is turned into its text form.
QString JsonReader::textForm(const char* key, const QString& absent) const {
    const QJsonValue v = value(key);
    return isMissingOrNull(v) ? absent : jsonTextForm(v);
}

// A value of another kind fails the reading and, like null, gives nothing.
std::optional<QString> JsonReader::textOrNull(const char* key) {
    const QJsonValue v = value(key);
    if (v.isString())
        return v.toString();
    if (!isMissingOrNull(v))
        failKind(key, "a text or null");
    return std::nullopt;
}

QString JsonReader::textOr(const char* key, const QString& absent) {
    const QJsonValue v = value(key);
    if (v.isString())
        return v.toString();
    if (!isMissingOrNull(v))
        failKind(key, "a text");
    return absent;
}

// On failure an empty or "null" text is reported as an empty text, and "null" is returned as the
// placeholder id.
QString JsonReader::requiredId(const char* key) {
    const QJsonValue v = value(key);
    if (std::optional<QString> id = usableId(v))
        return *id;
    fail(QStringLiteral("\"%1\" is %2, expected an id")
             .arg(QLatin1String(key), v.isString() ? QStringLiteral("an empty text") : kindName(v)));
    return QStringLiteral("null");
}

// A missing or null key fails here too, unlike textOr; the empty text returned then is only a
// placeholder.
QString JsonReader::requiredText(const char* key) {
    const QJsonValue v = value(key);
    if (v.isString())
        return v.toString();
    failKind(key, "a text");
    return {};
}

bool JsonReader::flag(const char* key, bool absent) {
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool();
    if (!isMissingOrNull(v))
        failKind(key, "a boolean");
    return absent;
}

bool JsonReader::requiredFlag(const char* key) {
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool();
    failKind(key, "a boolean");
    return false;
}

// A fraction, a text such as "5" or a missing key all fail; the 0 returned then is only a
// placeholder.
qint64 JsonReader::requiredInteger(const char* key) {
    if (const auto number = wholeNumberOf(value(key)))
        return *number;
    failKind(key, "a whole number");
    return 0;
}

// Missing or null gives nothing without failing, while 3.5 or a text fails.
std::optional<qint64> JsonReader::integerOrNull(const char* key) {
    const QJsonValue v = value(key);
    if (isMissingOrNull(v))
        return std::nullopt;
    if (const auto number = wholeNumberOf(v))
        return number;
    failKind(key, "a whole number or null");
    return std::nullopt;
}

// A text that neither date form reads fails, and the message quotes that text.
std::optional<QDateTime> JsonReader::dateTimeOrNull(const char* key) {
    const QJsonValue v = value(key);
    if (isMissingOrNull(v))
        return std::nullopt;
    if (!v.isString()) {
        failKind(key, "a date text or null");
        return std::nullopt;
    }
    const auto parsed = parseIsoDateTime(v.toString());
    if (!parsed)
        fail(QStringLiteral("\"%1\" is not an ISO 8601 date: %2").arg(QLatin1String(key), v.toString()));
    return parsed;
}

// The kind check first makes a missing or null key fail, which dateTimeOrNull alone accepts; a bad
// date text then fails inside dateTimeOrNull and gives an invalid QDateTime.
QDateTime JsonReader::requiredDateTime(const char* key) {
    if (!value(key).isString()) {
        failKind(key, "a date text");
        return {};
    }
    return dateTimeOrNull(key).value_or(QDateTime());
}

// On failure the empty list lets a caller's loop run zero times before it checks ok().
QJsonArray JsonReader::requiredArray(const char* key) {
    const QJsonValue v = value(key);
    if (v.isArray())
        return v.toArray();
    failKind(key, "a list");
    return {};
}

QJsonObject JsonReader::requiredObject(const char* key) {
    const QJsonValue v = value(key);
    if (v.isObject())
        return v.toObject();
    failKind(key, "an object");
    return {};
}
