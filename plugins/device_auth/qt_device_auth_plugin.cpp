/*
 * Ignores the reason and answers NotAvailable at once, without prompting the user.
 */
#include "device_auth/qt_device_auth_plugin.h"

QCoro::Task<DeviceAuthResult> QtDeviceAuthPlugin::authenticate(QString reason) {
    Q_UNUSED(reason);
    co_return DeviceAuthResult::NotAvailable;
}
