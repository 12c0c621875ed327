#pragma once

#include "plugin.h"

#include <QString>

class StandardFoldersPlugin : public Plugin {
public:
    // Each answers an empty text when the platform has no such folder.
    virtual QString documents() const = 0;
    virtual QString temporary() const = 0;
    virtual QString applicationSupport() const = 0;
    virtual QString cache() const = 0;
};
