/*
 * Keeps the error log. uiErrorHandler passes each Qt message on to the previous handler, or to
 * Qt's own output, and then appends critical and fatal messages through append. append stamps each
 * entry, formats it with entryText and writes it under a mutex to a file readable only by its
 * owner. path() uses the test override when one is set, else the application's data folder.
 */
#include "Services/crash_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <chrono>

namespace {

QString g_pathOverride;
QtMessageHandler g_previousHandler = nullptr;
QMutex g_writeLock;
// The flag is thread_local, so it blocks re-entry only on the same thread; other threads still
// log.
thread_local bool t_inHandler = false;

void uiErrorHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        qt_message_output(type, context, message);
    // A message raised while writing the log must not write the log again.
    if ((type == QtCriticalMsg || type == QtFatalMsg) && !t_inHandler) {
        t_inHandler = true;
        CrashLog::append(message);
        t_inHandler = false;
    }
}

} // namespace

QString CrashLog::timestampText(const QDateTime& localTime, int extraMicroseconds) {
    QString text = localTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // The extra digits are zero-padded to three. For example, 7 extra microseconds turn ".123"
    // into ".123007", and 0 leaves ".123".
    if (extraMicroseconds != 0)
        text += QStringLiteral("%1").arg(extraMicroseconds, 3, 10, QLatin1Char('0'));
    return text;
}

QString CrashLog::entryText(const QString& timestamp, const QString& error, const QString& stackTrace) {
    const QString stack = stackTrace.isEmpty() ? QStringLiteral("null") : stackTrace;
    return QStringLiteral("\n[%1] %2\n%3\n").arg(timestamp, error, stack);
}

QString CrashLog::path() {
    if (!g_pathOverride.isEmpty())
        return g_pathOverride;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') +
           QLatin1String(kFileName);
}

void CrashLog::setPathForTests(const QString& path) {
    g_pathOverride = path;
}

bool CrashLog::append(const QString& error, const QString& stackTrace) {
    using namespace std::chrono;
    const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // The microsecond count is split in two: for 1000123456 µs, the date gets the milliseconds up
    // to 1000123 ms and the extra part is 456.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(now / 1000);
    const QString entry = entryText(timestampText(local, static_cast<int>(now % 1000)), error, stackTrace);

    // The lock covers reading the path, creating the folder and writing, so entries from different
    // threads never interleave.
    QMutexLocker lock(&g_writeLock);
    const QString file = path();
    const QFileInfo info(file);
    // Entries can carry patient data from error texts: keep the folder and file to the user.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QFile::setPermissions(info.absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile log(file);
    const bool existed = log.exists();
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (!existed)
        log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = entry.toUtf8();
    // append reports success only when the whole UTF-8 entry was written.
    return log.write(bytes) == bytes.size();
}

void CrashLog::installUiErrorHandler() {
    const QtMessageHandler previous = qInstallMessageHandler(uiErrorHandler);
    // Installing twice must not make the handler its own predecessor.
    if (previous != uiErrorHandler)
        g_previousHandler = previous;
}
