#pragma once

#include "plugin.h"

#include <QString>

class DeviceInfoPlugin : public Plugin {
public:
    // The machine's unique id, or its host name where the system gives none.
    virtual QString deviceIdentity() const = 0;
};
