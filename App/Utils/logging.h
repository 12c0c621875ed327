#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcDev)

// One developer-log line: `message` (or "dev log ") then "=> " and the text. Never pass a token,
// password, passcode or one-time code.
void toLog(const QString& text, const QString& message = {});

// "dev log => " and the text on standard output.
void toPrint(const QString& text);
