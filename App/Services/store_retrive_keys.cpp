/*
 * Builds the API's base address from the build settings' server, keeping only its scheme, host and
 * port and then appending the fixed API path.
 */
#include "Services/store_retrive_keys.h"

#include "Services/build_config.h"

#include <QUrl>

namespace {

constexpr QLatin1StringView kApiPath{"/NotewiseAiNotes/api/"};

} // namespace

QString StoreRetriveKeys::baseUrl() {
    const QUrl server = BuildConfig::current().apiBaseUrl;
    return server.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash) +
           kApiPath;
}
