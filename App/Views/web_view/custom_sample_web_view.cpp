/*
 * Shows whatever address the screen was built with. When the screen is first shown, start allows
 * JavaScript, sets a default navigation delegate, loads the address, turns zoom off and logs
 * either the refusal or the view's user agent.
 */
#include "Views/web_view/custom_sample_web_view.h"

#include "Utils/logging.h"
#include "web_view/web_view_plugin.h"

#include <QUrl>

CustomSampleWebView::CustomSampleWebView(QString address, QWidget* parent)
    : WebPageScreen(QStringLiteral("CustomSampleWebView"), parent)
    , m_address(std::move(address)) {}

void CustomSampleWebView::start(WebViewController& controller) {
    controller.setJavaScriptMode(WebViewController::JavaScriptMode::Unrestricted);
    controller.setNavigationDelegate({});
    const QUrl url(m_address);
    // A false return means the address was refused and the area stays empty; only the scheme is
    // logged, never the whole address.
    if (!controller.loadRequest(url))
        toLog(QStringLiteral("refused a page that is not http(s): %1").arg(url.scheme()),
              QStringLiteral("CustomSampleWebView"));
    controller.enableZoom(false);
    const QString agent = controller.userAgent();
    if (!agent.isEmpty())
        toLog(agent, QStringLiteral("CustomSampleWebView"));
}
