/*
 * Builds the shared frame of every embedded-page screen: a back bar over a white area. The web
 * controller is created only on the first show, using the process's CA certificates, and is then
 * handed to the subclass's start. Where no controller can be made, a centred notice takes its
 * place. The destructor clears the controller's cache.
 */
#include "Views/web_view/web_page_screen.h"

#include "Services/tls_trust.h"
#include "Utils/app_style.h"
#include "Views/help/back_top_bar.h"
#include "plugin_registry.h"
#include "web_view/web_view_plugin.h"

#include <QLabel>
#include <QVBoxLayout>

WebPageScreen::WebPageScreen(const QString& objectName, QWidget* parent)
    : QWidget(parent)
    , m_plugin(plugin<WebViewPlugin>())
    , m_area(new QWidget(this)) {
    setObjectName(objectName);
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new BackTopBar(QString(), this));
    m_area->setObjectName(QStringLiteral("webPageArea"));
    // White whatever the theme: the pages draw for a white ground.
    QPalette white = m_area->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_area->setPalette(white);
    m_area->setAutoFillBackground(true);
    auto* areaLayout = new QVBoxLayout(m_area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_area, 1);
}

WebPageScreen::~WebPageScreen() {
    if (m_controller)
        m_controller->clearCache();
}

void WebPageScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows keep the existing page, so the page is never reloaded when the screen becomes
    // visible again.
    if (m_controller)
        return;
    // Once the notice exists, no further attempt is made to create a controller.
    if (m_unavailable)
        return;
    // Passes the CA certificates loaded at start-up, so embedded pages trust the same extra
    // authorities as the API connection.
    m_controller = m_plugin.createController(m_area, TlsTrust::configuration().caCertificates());
    if (!m_controller) {
        m_unavailable = AppStyle::label(QStringLiteral("Web pages cannot be shown while Notewise runs as the "
                                                       "system administrator (root)."),
                                        QStringLiteral("webPageUnavailableLabel"), m_area, QStringLiteral("caption"));
        m_unavailable->setAlignment(Qt::AlignCenter);
        m_unavailable->setWordWrap(true);
        m_area->layout()->addWidget(m_unavailable);
        return;
    }
    // The view goes into the layout before start, so the page loads into a widget that is already
    // placed.
    m_area->layout()->addWidget(m_controller->view());
    start(*m_controller);
}
