#pragma once

#include "file_picker/file_picker_plugin.h"

// Not wired to the platform yet: reports itself unavailable.
class QtFilePickerPlugin final : public FilePickerPlugin {
public:
    bool isAvailable() const override { return false; }
};
