/*
 * Declares a final UrlLauncherPlugin overriding launch, which opens only http(s) addresses.
 */
#pragma once

#include "url_launcher/url_launcher_plugin.h"

class QtUrlLauncherPlugin final : public UrlLauncherPlugin {
public:
    bool launch(const QUrl& url) override;
};
