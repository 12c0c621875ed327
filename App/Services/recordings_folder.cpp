/*
 * Keeps the recordings the app makes in an owner-only folder under the application support path.
 * path() creates the folder or narrows its permissions, then answers its canonical path.
 * createFile makes new files inside it, and holds and remove check that a path resolves into that
 * folder before anything is deleted. Every other call goes through path(), so the folder's
 * permissions are set again on each use.
 */
#include "Services/recordings_folder.h"

#include "Services/storage_services.h"
#include "Utils/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr auto kFolderName = "recordings";
constexpr QFileDevice::Permissions kFolderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                 QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kFileMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// Rejects empty names, "." and "..", either kind of separator and NUL, so joining the name to the
// folder cannot point outside it; "a/../x" fails on its '/'.
bool isBareName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

std::optional<QString> RecordingsFolder::path() {
    const QString base = StorageServices::getAppSupportPath();
    if (base.isEmpty())
        return std::nullopt;
    const QString folder = QDir(base).filePath(QLatin1String(kFolderName));
    // mkpath also succeeds when the folder already exists, and setPermissions runs every time, so
    // a folder left with wider rights is narrowed before it is used.
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, kFolderMode)) {
        toLog(folder, QStringLiteral("Cannot make the recordings folder private "));
        return std::nullopt;
    }
    // Answered in canonical form because holds() compares it with canonical paths; a support path
    // reached through a link still compares equal.
    return QFileInfo(folder).canonicalFilePath();
}

std::optional<QString> RecordingsFolder::createFile(const QString& fileName) {
    if (!isBareName(fileName))
        return std::nullopt;
    const std::optional<QString> folder = path();
    if (!folder)
        return std::nullopt;
    const QString target = QDir(*folder).filePath(fileName);
    QFile file(target);
    // NewOnly: an existing file, or a link planted under the name, is never reused.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !file.setPermissions(kFileMode)) {
        toLog(file.errorString(), QStringLiteral("Cannot create a recording file: "));
        return std::nullopt;
    }
    return target;
}

bool RecordingsFolder::holds(const QString& filePath) {
    if (filePath.isEmpty())
        return false;
    const QFileInfo info(filePath);
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty for a missing file or a dangling link; isFile then excludes
    // directories.
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
        return false;
    const std::optional<QString> folder = path();
    // The parent of the resolved file must equal the folder exactly, so recordings/sub/a.wav gives
    // .../recordings/sub and is refused.
    return folder && QFileInfo(canonical).absolutePath() == *folder;
}

bool RecordingsFolder::remove(const QString& filePath) {
    if (!holds(filePath)) {
        toLog(QStringLiteral("Not a recording of the app; kept"));
        return false;
    }
    // Deletes the resolved file that holds() checked, not the name as given, so a link is followed
    // to its target in the folder.
    return QFile::remove(QFileInfo(filePath).canonicalFilePath());
}
