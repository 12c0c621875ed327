#pragma once

#include "web_view/web_view_plugin.h"

// Pages in Qt WebEngine, each under an off-the-record profile of its own.
class QtWebViewPlugin final : public WebViewPlugin {
public:
    // False where the engine would end the process on start: as root on Linux, where its sandbox
    // cannot run, unless the environment turned the sandbox off.
    bool isAvailable() const override;
    std::unique_ptr<WebViewController> createController(QWidget* parent, QList<QSslCertificate> authorities) override;

    // Whether a certificate chain that the engine refused is one that `authorities` vouch for, for
    // `host` (a name or an address): every signature up to one of them checks and the leaf names the
    // host.
    static bool chainIsTrusted(const QList<QSslCertificate>& chain, const QList<QSslCertificate>& authorities,
                               const QString& host);
    static bool isWebAddress(const QUrl& url);
};
