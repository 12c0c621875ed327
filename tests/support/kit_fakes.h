#pragma once

#include "device_info/device_info_plugin.h"
#include "file_picker/file_picker_plugin.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace test_support {

// Stands in for the native open panel: answers the preset paths in turn (nothing once they run out)
// and records the extensions each request offered.
class FakeFilePicker final : public FilePickerPlugin {
public:
    QList<std::optional<QString>> answers;
    QList<QStringList> offered;

    QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) override {
        offered << extensions;
        if (answers.isEmpty())
            co_return std::nullopt;
        co_return answers.takeFirst();
    }
};

// A device description with a preset identity.
class FakeDeviceInfo final : public DeviceInfoPlugin {
public:
    explicit FakeDeviceInfo(QString identity)
        : m_identity(std::move(identity)) {}
    QString deviceIdentity() const override { return m_identity; }

private:
    QString m_identity;
};

} // namespace test_support
