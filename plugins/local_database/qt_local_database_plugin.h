/*
 * Declares the Qt plug-in that owns the network image cache, which is created on first use.
 */
#pragma once

#include "local_database/local_database_plugin.h"

#include <memory>

class QNetworkDiskCache;

class QtLocalDatabasePlugin final : public LocalDatabasePlugin {
public:
    QtLocalDatabasePlugin();
    ~QtLocalDatabasePlugin() override;
    QAbstractNetworkCache* networkImageCache() override;

private:
    /* Null until networkImageCache() first runs, and freed together with the plug-in. */
    std::unique_ptr<QNetworkDiskCache> m_cache;
};
