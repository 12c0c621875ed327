#pragma once

#include "file_selector/file_selector_plugin.h"

// Not wired to the platform yet: reports itself unavailable.
class QtFileSelectorPlugin final : public FileSelectorPlugin {
public:
    bool isAvailable() const override { return false; }
};
