#pragma once

#include <QDateTime>
#include <QString>

// The append-only log of the errors the UI framework reports.
class CrashLog {
public:
    static constexpr const char* kFileName = "nwis_crash_log.txt";

    // "2026-12-15 16:28:33.123", with three more digits when the microseconds beyond the millisecond
    // are not zero.
    static QString timestampText(const QDateTime& localTime, int extraMicroseconds);
    // One entry: an empty line, the bracketed time and the error, then the stack trace or "null".
    static QString entryText(const QString& timestamp, const QString& error, const QString& stackTrace);

    // The log's file: in the application's data folder, which is ours to write.
    static QString path();
    static void setPathForTests(const QString& path);

    // Appends one entry stamped with the current local time; false when the file could not be written.
    static bool append(const QString& error, const QString& stackTrace = {});

    // Routes Qt's critical and fatal messages to the console as before and into the log.
    static void installUiErrorHandler();
};
