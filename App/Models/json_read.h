#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QString>

#include <optional>
#include <utility>

// Every record reads the server's JSON through these helpers, so that the same value gives the same text in every
// record (a number sent where text is read becomes "12", never "12.0") and a value of the wrong kind fails the same
// way.

// The locale every fixed date pattern is read and written with: the server's texts are US English whatever the
// machine is set to.
QLocale usLocale();

// The text form of any JSON value: a text as it is, a whole number without a fraction, other numbers in their
// shortest form, "true"/"false", "null" for null or a missing value, compact JSON for a list or an object.
QString jsonTextForm(const QJsonValue& value);

// A record's own id as text: a text that is neither empty nor "null", or a whole number. Nothing for a
// missing, null or empty value, a fraction, a boolean, a list or an object: no action may name such a row.
std::optional<QString> usableId(const QJsonValue& value);

// A decimal whole number with an optional sign, blanks around it allowed.
std::optional<qint64> parseWholeNumber(const QString& text);

// ISO 8601: a date alone or a date and a time separated by "T" or a blank, optional seconds, fraction and zone.
// Without a zone the result is local time; with one it is UTC.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

// While one lives on a thread, local date-times that parseIsoDateTime reads there take the local offset of
// their calendar day from one lookup per day instead of one per value: a long list holds thousands, and
// each lookup asks the system's time-zone data. A day on which the offset changes (daylight saving) is
// converted value by value as before; on the other days the value carries the day's offset itself.
class LocalTimeBatch {
public:
    LocalTimeBatch();
    ~LocalTimeBatch();
    LocalTimeBatch(const LocalTimeBatch&) = delete;
    LocalTimeBatch& operator=(const LocalTimeBatch&) = delete;

    // `date` at `time` in local time; invalid when that wall time does not exist there.
    static QDateTime localDateTime(const QDate& date, const QTime& time);

private:
    QDateTime convert(const QDate& date, const QTime& time);

    QHash<QDate, std::optional<int>> m_offsets; // nothing: the offset changes that day
    LocalTimeBatch* m_outer;
};

// ISO 8601 text with milliseconds: local time without zone, UTC with "Z".
QString isoDateTimeText(const QDateTime& dateTime);
// The same as a JSON value; null for an invalid date-time.
QJsonValue isoDateTimeValue(const QDateTime& dateTime);

// "yyyy-MM-dd" of a calendar day.
QString dayText(const QDate& date);

// "MM/dd/yyyy", leniently: one-digit months and days are accepted.
std::optional<QDate> parseMonthDayYear(const QString& text);

// "MM/dd/yyyy hh:mm a", local time. With `twoDigitYear` ("MM/dd/yy hh:mm a") a year of two digits is placed in the
// window from 80 years before to 20 years after the current year; four digits are still taken as they are.
std::optional<QDateTime> parseMonthDayYearTime(const QString& text, bool twoDigitYear = false);

// Reads keys of one JSON object with the kinds the records expect. The first wrong kind or missing required key
// marks the reading as failed; later reads keep returning defaults so a record's reader can read straight through
// and check ok() once.
class JsonReader {
public:
    explicit JsonReader(const QJsonObject& object)
        : m_object(object) {}

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    void fail(const QString& why);

    bool contains(const char* key) const;
    QJsonValue value(const char* key) const;

    // Any value's text form; a missing or null value gives `absent`.
    QString textForm(const char* key, const QString& absent = QStringLiteral("null")) const;
    // A text or null; missing is null.
    std::optional<QString> textOrNull(const char* key);
    // A text; missing or null gives `absent`.
    QString textOr(const char* key, const QString& absent);
    QString requiredText(const char* key);
    // The record's own id (see usableId); without one the reading fails.
    QString requiredId(const char* key);
    // A JSON boolean; missing or null gives `absent`.
    bool flag(const char* key, bool absent = false);
    bool requiredFlag(const char* key);
    // A JSON number holding a whole number.
    qint64 requiredInteger(const char* key);
    std::optional<qint64> integerOrNull(const char* key);
    // Missing or null gives nothing; otherwise a text in ISO 8601.
    std::optional<QDateTime> dateTimeOrNull(const char* key);
    QDateTime requiredDateTime(const char* key);
    QJsonArray requiredArray(const char* key);
    QJsonObject requiredObject(const char* key);

private:
    void failKind(const char* key, const char* expected);

    QJsonObject m_object;
    QString m_error;
};

// The reader's outcome for a record's fromJson: the record when every read passed.
template <typename T> std::optional<T> readResult(const JsonReader& reader, T&& record, QString* error) {
    if (!reader.ok()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    return std::optional<T>(std::forward<T>(record));
}

// JSON value for an optional text: the text or null.
inline QJsonValue textOrNullValue(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}
