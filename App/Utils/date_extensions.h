#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

#include <chrono>
#include <optional>

// Dates and times as the server expects and the screens show them. Every text is written with the
// en-US locale, whatever the machine is set to; the date-time is taken as it is (no zone conversion).
class DatePattern {
public:
    // Translates a Unicode date pattern ("yyyy-MM-dd hh:mm aa", "SSS" milliseconds, "EEE" week days)
    // into Qt's pattern letters.
    static QString toQt(const QString& unicodePattern);
    static QString format(const QDateTime& dateTime, const QString& unicodePattern);
    // Reads `text` with the pattern; two-digit years fall in 2000-2099. An invalid date-time when it
    // does not read.
    static QDateTime parse(const QString& text, const QString& unicodePattern);
};

class DateTypes {
public:
    static QString toNormalDate(const QDateTime& dateTime);       // yyyy-MM-dd
    static QString toCreateTicketDate(const QDateTime& dateTime); // yyyy-MM-dd HH:mm:ss
    static QString tocheckTime(const QDateTime& dateTime);        // yyyy-MM-dd HH:mm:ss SSS
    static QString toDisplayDate(const QDateTime& dateTime);      // MM/dd/yyyy
    static QString toTicketDate(const QDateTime& dateTime);       // MM/dd/yyyy hh:mm aa
    static QString toChatDate(const QDateTime& dateTime);         // MMM dd, yyyy
    static QString toNormalTime(const QDateTime& dateTime);       // hh:mm aa
};

class DateTimeFormats {
public:
    // "09:30" and "09:30:00" are 9:30, "7:5" is 7:05; nothing when the text is not a time of day.
    static std::optional<QTime> toTime(const QString& text);
};

class TimeRelatedExtension {
public:
    // "09 : 05 AM", "12 : 30 PM", "01 : 00 PM"; the midnight hour reads "00 : 15 AM".
    static QString toTimeOfDay(const QTime& time);
    // 24-hour "HH:mm" for the server: "09:05", "13:00", "00:30".
    static QString toApiTime(const QTime& time);
};

class DurConvertor {
public:
    // Whole hours (not wrapped at 24), minutes and seconds, each at least two digits: "00:01:05".
    static QString toRec(std::chrono::milliseconds duration);
};

class IntegerExtentionForConversion {
public:
    // "07", "12".
    static QString toTwoDigit(int value);
};

// "07", "00", "12".
QString formatNumber(int value);
