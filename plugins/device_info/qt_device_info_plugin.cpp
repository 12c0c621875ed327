/*
 * Prefers the system's machine id and falls back to the host name when that id is empty.
 */
#include "device_info/qt_device_info_plugin.h"

#include <QSysInfo>

QString QtDeviceInfoPlugin::deviceIdentity() const {
    const QByteArray id = QSysInfo::machineUniqueId();
    return id.isEmpty() ? QSysInfo::machineHostName() : QString::fromLatin1(id);
}
