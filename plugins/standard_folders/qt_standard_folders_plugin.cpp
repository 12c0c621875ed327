/*
 * Maps each folder query to QStandardPaths::writableLocation with the matching standard location.
 */
#include "standard_folders/qt_standard_folders_plugin.h"

#include <QStandardPaths>

QString QtStandardFoldersPlugin::documents() const {
    // writableLocation returns an empty string when the location cannot be determined.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString QtStandardFoldersPlugin::temporary() const {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

// AppDataLocation includes the organization and application names that main sets, so this folder
// belongs to this application.
QString QtStandardFoldersPlugin::applicationSupport() const {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString QtStandardFoldersPlugin::cache() const {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}
