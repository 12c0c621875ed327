#include "url_launcher/qt_url_launcher_plugin.h"

#include <QDesktopServices>

bool QtUrlLauncherPlugin::launch(const QUrl& url) {
    // Only web pages: an address from a server must not start a local program.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return false;
    return QDesktopServices::openUrl(url);
}
