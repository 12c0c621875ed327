/*
 * Asks the device-info plug-in for the machine's identity, using the injected source if there is
 * one, else the registered plug-in, and remembers the last identity returned.
 */
#include "Services/device_info_services.h"

#include "Utils/logging.h"

#include "device_info/device_info_plugin.h"
#include "plugin_registry.h"

DeviceInfoServices::DeviceInfoServices(DeviceInfoPlugin* source)
    : m_source(source) {}

std::optional<QString> DeviceInfoServices::getAndroidId() {
    DeviceInfoPlugin* source = m_source ? m_source : pluginRegistry().get<DeviceInfoPlugin>();
    const QString identity = source && source->isAvailable() ? source->deviceIdentity() : QString();
    // A missing or unavailable source counts as empty. In that case m_lastId keeps any earlier
    // identity.
    if (identity.isEmpty()) {
        toLog(QStringLiteral("the platform gave no device identity"), QStringLiteral("getAndroidId =>"));
        return std::nullopt;
    }
    m_lastId = identity;
    toLog(identity, QStringLiteral("getAndroidId =>"));
    return identity;
}
