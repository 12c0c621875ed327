#pragma once

#include "plugin.h"

class QAbstractNetworkCache;

class LocalDatabasePlugin : public Plugin {
public:
    // The disk cache behind network images; owned by the plug-in.
    virtual QAbstractNetworkCache* networkImageCache() = 0;
};
