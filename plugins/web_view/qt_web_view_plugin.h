#pragma once

#include "web_view/web_view_plugin.h"

// Pages in Qt WebEngine, each under an off-the-record profile of its own.
class QtWebViewPlugin final : public WebViewPlugin {
public:
    std::unique_ptr<WebViewController> createController(QWidget* parent, QList<QSslCertificate> authorities) override;

    // Whether a certificate chain that the engine refused is one that `authorities` vouch for, for
    // `host` (a name or an address): every signature up to one of them checks and the leaf names the
    // host.
    static bool chainIsTrusted(const QList<QSslCertificate>& chain, const QList<QSslCertificate>& authorities,
                               const QString& host);
    static bool isWebAddress(const QUrl& url);
};
