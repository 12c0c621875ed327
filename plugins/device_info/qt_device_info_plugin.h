/*
 * Qt implementation of the device identity lookup, backed by QSysInfo.
 */
#pragma once

#include "device_info/device_info_plugin.h"

class QtDeviceInfoPlugin final : public DeviceInfoPlugin {
public:
    QString deviceIdentity() const override;
};
