#pragma once

#include <QString>

#include <optional>

class DeviceInfoPlugin;

// The machine's identity that sign-in sends as its device id.
class DeviceInfoServices {
public:
    // `source` stands in for the registered plug-in (tests); it must outlive the service.
    explicit DeviceInfoServices(DeviceInfoPlugin* source = nullptr);

    // The system's unique id, else the computer's name; nothing when the platform gives neither.
    std::optional<QString> getAndroidId();
    // The identity the last request gave.
    std::optional<QString> lastId() const { return m_lastId; }

private:
    DeviceInfoPlugin* m_source;
    std::optional<QString> m_lastId;
};
