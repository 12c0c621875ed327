#include "Utils/logging.h"

#include <cstdio>

// Debug lines are off unless a logging rule turns them on ("notewise.dev.debug=true"); warnings show.
Q_LOGGING_CATEGORY(lcDev, "notewise.dev", QtInfoMsg)

void toLog(const QString& text, const QString& message) {
    const QString prefix = message.isEmpty() ? QStringLiteral("dev log ") : message;
    qCDebug(lcDev).noquote() << prefix + QStringLiteral("=> ") + text;
}

void toPrint(const QString& text) {
    const QByteArray line = (QStringLiteral("dev log => ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}
