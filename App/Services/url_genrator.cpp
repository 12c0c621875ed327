#include "Services/url_genrator.h"

#include "Services/build_config.h"
#include "Services/store_retrive_keys.h"

#include <QStringList>

namespace {

// The server only answers these with two slashes at the end of the path.
const QStringList& doubleSlashActions() {
    static const QStringList actions{QStringLiteral("getAllMacroDetails"), QStringLiteral("deleteMacro"),
                                     QStringLiteral("upsertMacroLongText"), QStringLiteral("getAddendumDetails"),
                                     QStringLiteral("getScribeDetails")};
    return actions;
}

QUrl withQuery(const QString& address, const QString& action, const QString& module) {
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
