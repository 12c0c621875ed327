#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcDev)

// One developer-log line: `message` (or "dev log ") then "=> " and the text, in the debug level of
// lcDev, which is off unless a logging rule turns it on. Never pass a token, password, passcode,
// one-time code, answer body or patient detail.
void toLog(const QString& text, const QString& message = {});

// "dev log => " and the text on standard output.
void toPrint(const QString& text);
