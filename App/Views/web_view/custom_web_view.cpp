/*
 * Shows the privacy policy or the terms page. The address is taken from the configured API
 * server's host and port when the screen starts, and the page is loaded over a transparent
 * background with JavaScript allowed.
 */
#include "Views/web_view/custom_web_view.h"

#include "Services/build_config.h"
#include "web_view/web_view_plugin.h"

CustomWebView::CustomWebView(bool isPrivacy, QWidget* parent)
    : WebPageScreen(QStringLiteral("CustomWebView"), parent)
    , m_isPrivacy(isPrivacy) {}

// Keeps only the host and port of the API base and drops its scheme and path, so a base with port
// 8443 and some path gives https on that host and port 8443. With no port in the base, port() is
// -1 and the scheme's default port is used.
QUrl CustomWebView::pageUrl(bool isPrivacy) {
    const QUrl server = BuildConfig::current().apiBaseUrl;
    QUrl page;
    page.setScheme(QStringLiteral("https"));
    page.setHost(server.host());
    page.setPort(server.port());
    page.setPath(isPrivacy ? QStringLiteral("/privacy-policymobile.html") : QStringLiteral("/terms-policymobile.html"));
    return page;
}

void CustomWebView::start(WebViewController& controller) {
    controller.setBackgroundColor(Qt::transparent);
    controller.setJavaScriptMode(WebViewController::JavaScriptMode::Unrestricted);
    controller.setNavigationDelegate({});
    controller.loadRequest(pageUrl(m_isPrivacy));
}
