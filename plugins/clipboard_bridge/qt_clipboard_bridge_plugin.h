#pragma once

#include "clipboard_bridge/clipboard_bridge_plugin.h"

// The clipboard of the running Qt application.
class QtClipboardBridgePlugin final : public ClipboardBridgePlugin {
public:
    bool setRichText(const QString& html, const QString& plainText) override;
};
