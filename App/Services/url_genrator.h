#pragma once

#include <QString>
#include <QUrl>

// Addresses of the server's actions, all built on the API server of the build settings.
class URLGenrator {
public:
    // The account id every body with an `accId` carries.
    static constexpr int accId = 2;

    // The base address, then "?actionVal=<action>&moduleVal=<module>"; the actions that the server
    // answers under the base address with one more "/" get that form.
    static QUrl actionUrl(const QString& action, const QString& module);
    // The base address, one more "/", then the query, whatever the action.
    static QUrl doubleSlashUrl(const QString& action, const QString& module);
    // The scribe-chat history: outside the API path and without a module.
    static QUrl chatHistoryUrl();

    static bool usesDoubleSlash(const QString& action);

    // The API server itself (same scheme, host and port): the only address the session token goes to.
    static bool isServerAddress(const QUrl& url);
    // An address the client may fetch, e.g. a picture the server names: https, or http only when the API
    // server itself is http.
    static bool isFetchable(const QUrl& url);
};
