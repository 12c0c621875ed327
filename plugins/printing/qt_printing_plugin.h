#pragma once

#include "printing/printing_plugin.h"

// Not wired to the platform yet: reports itself unavailable.
class QtPrintingPlugin final : public PrintingPlugin {
public:
    bool isAvailable() const override { return false; }
};
