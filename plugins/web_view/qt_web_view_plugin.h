#pragma once

#include "web_view/web_view_plugin.h"

// Not wired to the platform yet: reports itself unavailable.
class QtWebViewPlugin final : public WebViewPlugin {
public:
    bool isAvailable() const override { return false; }
};
