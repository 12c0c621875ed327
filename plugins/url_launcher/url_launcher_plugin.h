#pragma once

#include "plugin.h"

#include <QUrl>

class UrlLauncherPlugin : public Plugin {
public:
    // Opens the address in the default browser; false when nothing could open it.
    virtual bool launch(const QUrl& url) = 0;
};
