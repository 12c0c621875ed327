#pragma once

#include "device_auth/device_auth_plugin.h"

// A user-level owner check needs a system policy installed on Linux, which the application does not
// do; every request answers NotAvailable.
class QtDeviceAuthPlugin final : public DeviceAuthPlugin {
public:
    bool isAvailable() const override { return false; }
    QCoro::Task<DeviceAuthResult> authenticate(QString reason) override;
};
