#pragma once

#include "clipboard_bridge/clipboard_bridge_plugin.h"

// Not wired to the platform yet: reports itself unavailable.
class QtClipboardBridgePlugin final : public ClipboardBridgePlugin {
public:
    bool isAvailable() const override { return false; }
};
