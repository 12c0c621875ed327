#pragma once

#include "plugin.h"

#include <QColor>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

// What a page's owner hears of its navigation. Every callback may be left empty.
struct WebNavigationDelegate {
    std::function<void(const QUrl&)> onPageStarted;
    std::function<void(const QUrl&, bool ok)> onPageFinished;
    // A navigation to an address that is not http(s) was stopped.
    std::function<void(const QUrl&)> onNavigationRefused;
};

// One embedded page and the view that shows it. It keeps nothing on disk: cookies, cache and storage
// live in memory for as long as the controller.
class WebViewController {
public:
    enum class JavaScriptMode { Disabled, Unrestricted };

    virtual ~WebViewController() = default;

    // The widget that shows the page; the caller lays it out, the controller deletes it.
    virtual QWidget* view() const = 0;
    virtual void setBackgroundColor(const QColor& color) = 0;
    virtual void setJavaScriptMode(JavaScriptMode mode) = 0;
    virtual void setNavigationDelegate(WebNavigationDelegate delegate) = 0;
    // Loads an http(s) address; any other is refused with false and nothing loads.
    virtual bool loadRequest(const QUrl& url) = 0;
    virtual void enableZoom(bool enabled) = 0;
    // Empty when the engine gives none.
    virtual QString userAgent() const = 0;
    virtual void clearCache() = 0;
};

// Embedded web pages.
class WebViewPlugin : public Plugin {
public:
    // A page whose certificate may also chain to one of `authorities` (the application's own trust set,
    // besides the engine's). Only http(s) pages load in it, at first and by any later navigation. Null
    // when the plug-in is not available.
    virtual std::unique_ptr<WebViewController> createController(QWidget* parent,
                                                                QList<QSslCertificate> authorities) = 0;
};
