#pragma once

#include "plugin.h"

#include <QString>

#include <qcoro/qcorotask.h>

enum class DeviceAuthResult { Authenticated, Refused, NotAvailable };

// The device owner's own unlock (fingerprint or account password).
class DeviceAuthPlugin : public Plugin {
public:
    virtual QCoro::Task<DeviceAuthResult> authenticate(QString reason) = 0;
};
