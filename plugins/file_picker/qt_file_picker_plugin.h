#pragma once

#include "file_picker/file_picker_plugin.h"

// A QFileDialog opened without blocking (open(), then awaited), on the active window when there is one.
class QtFilePickerPlugin final : public FilePickerPlugin {
public:
    QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) override;
};
