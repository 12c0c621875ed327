/*
 * Creates the network image disk cache lazily on the first request and keeps it for the plug-in's
 * lifetime.
 */
#include "local_database/qt_local_database_plugin.h"

#include <QNetworkDiskCache>
#include <QStandardPaths>

QtLocalDatabasePlugin::QtLocalDatabasePlugin() = default;

// Defined here, where QNetworkDiskCache is a complete type, as the unique_ptr deleter requires.
QtLocalDatabasePlugin::~QtLocalDatabasePlugin() = default;

QAbstractNetworkCache* QtLocalDatabasePlugin::networkImageCache() {
    if (!m_cache) {
        m_cache = std::make_unique<QNetworkDiskCache>();
        m_cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                   QStringLiteral("/images"));
    }
    return m_cache.get();
}
