/*
 * Builds the request addresses for the server's actions from the stored base address, and decides
 * which addresses the client may fetch or send its session token to. actionUrl chooses between the
 * plain and the extra-slash form by looking the action up in a fixed list; both forms end in the
 * same actionVal/moduleVal query. The chat-history address and the two address checks read the API
 * server of the current build settings instead.
 */
#include "Services/url_genrator.h"

#include "Services/build_config.h"
#include "Services/store_retrive_keys.h"

#include <QStringList>

namespace {

// The server only answers these with two slashes at the end of the path.
const QStringList& doubleSlashActions() {
    // Built once, on the first call. The lookup is an exact, case-sensitive match of the whole
    // action name.
    static const QStringList actions{QStringLiteral("getAllMacroDetails"), QStringLiteral("deleteMacro"),
                                     QStringLiteral("upsertMacroLongText"), QStringLiteral("getAddendumDetails"),
                                     QStringLiteral("getScribeDetails")};
    return actions;
}

QUrl withQuery(const QString& address, const QString& action, const QString& module) {
    // Action and module are appended unescaped. In StrictMode QUrl rejects invalid characters
    // instead of repairing them, so such a name yields an invalid URL.
    return QUrl(address + QStringLiteral("?actionVal=") + action + QStringLiteral("&moduleVal=") + module,
                QUrl::StrictMode);
}

} // namespace

QUrl URLGenrator::actionUrl(const QString& action, const QString& module) {
    if (usesDoubleSlash(action))
        return doubleSlashUrl(action, module);
    return withQuery(StoreRetriveKeys::baseUrl(), action, module);
}

QUrl URLGenrator::doubleSlashUrl(const QString& action, const QString& module) {
    return withQuery(StoreRetriveKeys::baseUrl() + QLatin1Char('/'), action, module);
}

QUrl URLGenrator::chatHistoryUrl() {
    const QUrl server = BuildConfig::current().apiBaseUrl;
    return QUrl(
        server.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash) +
            QStringLiteral("/NotewiseAiNotes/chat.php/?actionVal=getConversation"),
        QUrl::StrictMode);
}

bool URLGenrator::usesDoubleSlash(const QString& action) {
    return doubleSlashActions().contains(action);
}

bool URLGenrator::isServerAddress(const QUrl& url) {
    const QUrl server = BuildConfig::current().apiBaseUrl;
    const auto defaultPort = [](const QUrl& address) {
        return address.port(address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return url.isValid() && url.scheme().compare(server.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(server.host(), Qt::CaseInsensitive) == 0 && defaultPort(url) == defaultPort(server);
}

bool URLGenrator::isFetchable(const QUrl& url) {
    // An address without a host, such as a relative path or a file URL, is never fetched.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // Plain http is allowed only while the API server itself is http. Every scheme other than http
    // and https is refused.
    return scheme == QLatin1String("http") &&
           BuildConfig::current().apiBaseUrl.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}
