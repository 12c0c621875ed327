/*
 * Hosts each embedded page in Qt WebEngine behind two checks. First, the page refuses every
 * navigation to an address that is not http(s) with a host. Second, a certificate chain the engine
 * refused passes only when OpenSSL verifies it up to one of the caller's authorities for the
 * page's host. The controller owns an off-the-record profile, the view and its page, passes load
 * and refusal events to its delegate, and swallows zoom input while zoom is off.
 */
#include "web_view/qt_web_view_plugin.h"

#include <QEvent>
#include <QHostAddress>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWheelEvent>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <openssl/x509_vfy.h>

namespace {

using X509Ptr = std::unique_ptr<X509, decltype(&X509_free)>;

// A certificate whose DER encoding does not parse yields a null pointer; every caller checks for
// that before use.
X509Ptr toX509(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return X509Ptr(d2i_X509(nullptr, &bytes, der.size()), &X509_free);
}

// Stops navigations to anything but http(s) pages, whoever starts them.
class WebOnlyPage final : public QWebEnginePage {
public:
    WebOnlyPage(QWebEngineProfile* profile, QList<QSslCertificate> authorities, QObject* parent)
        : QWebEnginePage(profile, parent)
        , m_authorities(std::move(authorities)) {
        // An error the engine marks as not overridable is rejected without looking at the chain.
        // The host goes to the check fully encoded, so an internationalized name arrives in its
        // ASCII form.
        connect(this, &QWebEnginePage::certificateError, this, [this](QWebEngineCertificateError error) {
            // The engine keeps its own trust store; a chain to one of our authorities is as good, and
            // nothing else is let through.
            if (error.isOverridable() && QtWebViewPlugin::chainIsTrusted(error.certificateChain(), m_authorities,
                                                                         error.url().host(QUrl::FullyEncoded)))
                error.acceptCertificate();
            else
                error.rejectCertificate();
        });
    }

    std::function<void(const QUrl&)> onRefused;

protected:
    // The navigation type and main-frame flag are ignored, so frames inside the page are held to
    // the same rule; the owner hears of a refusal before it takes effect.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (QtWebViewPlugin::isWebAddress(url))
            return true;
        if (onRefused)
            onRefused(url);
        return false;
    }

private:
    QList<QSslCertificate> m_authorities;
};

class QtWebViewController final : public QObject, public WebViewController {
public:
    // The page is made on m_profile, so the profile must be built first; it is parented to the
    // view, so deleting the view deletes the page.
    QtWebViewController(QWidget* parent, QList<QSslCertificate> authorities)
        // No storage name: off the record, so cookies, cache and local storage stay in memory.
        : m_profile(new QWebEngineProfile(this))
        , m_view(new QWebEngineView(parent)) {
        m_view->setObjectName(QStringLiteral("webView"));
        m_page = new WebOnlyPage(m_profile, std::move(authorities), m_view);
        m_view->setPage(m_page);
        m_page->onRefused = [this](const QUrl& url) {
            if (m_delegate.onNavigationRefused)
                m_delegate.onNavigationRefused(url);
        };
        connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
            if (m_delegate.onPageStarted)
                m_delegate.onPageStarted(m_page->requestedUrl());
        });
        connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (m_delegate.onPageFinished)
                m_delegate.onPageFinished(m_page->url(), ok);
        });
    }

    // m_view is guarded, so when a parent widget has already deleted the view, data() is null and
    // that delete does nothing.
    ~QtWebViewController() override {
        // The page must go before the profile it was made with.
        delete m_view.data();
        delete m_profile;
    }

    QWidget* view() const override { return m_view; }

    void setBackgroundColor(const QColor& color) override { m_page->setBackgroundColor(color); }

    void setJavaScriptMode(JavaScriptMode mode) override {
        m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, mode == JavaScriptMode::Unrestricted);
    }

    void setNavigationDelegate(WebNavigationDelegate delegate) override { m_delegate = std::move(delegate); }

    // Checked before loading, so a refused address returns false at once and no delegate callback
    // fires.
    bool loadRequest(const QUrl& url) override {
        if (!QtWebViewPlugin::isWebAddress(url))
            return false;
        m_page->load(url);
        return true;
    }

    // Turning zoom off resets the page to 100% and starts filtering the view's widgets; turning it
    // on only sets m_zoom, so the filters stay but let every event through.
    void enableZoom(bool enabled) override {
        m_zoom = enabled;
        if (!enabled) {
            m_page->setZoomFactor(1.0);
            watch(m_view);
        }
    }

    QString userAgent() const override { return m_profile->httpUserAgent(); }

    void clearCache() override { m_profile->clearHttpCache(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        // Only watched widgets report ChildAdded, so each widget added under the view is watched
        // in turn.
        case QEvent::ChildAdded:
            // The engine's render widget comes and goes with the page.
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                watch(child);
            break;
        case QEvent::Wheel:
            if (!m_zoom && static_cast<QWheelEvent*>(event)->modifiers().testFlag(Qt::ControlModifier))
                return true;
            break;
        case QEvent::NativeGesture:
            if (!m_zoom && static_cast<QNativeGestureEvent*>(event)->gestureType() == Qt::ZoomNativeGesture)
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // findChildren already returns every descendant and the recursion visits them again, so
    // removing before installing keeps one filter entry per widget however often it is reached.
    void watch(QWidget* widget) {
        widget->removeEventFilter(this);
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>())
            watch(child);
    }

    QWebEngineProfile* m_profile;
    QPointer<QWebEngineView> m_view;
    WebOnlyPage* m_page = nullptr;
    WebNavigationDelegate m_delegate;
    bool m_zoom = true;
};

} // namespace

bool QtWebViewPlugin::isAvailable() const {
#ifdef Q_OS_LINUX
    if (::geteuid() == 0) {
        // Either a non-empty QTWEBENGINE_DISABLE_SANDBOX or --no-sandbox among the Chromium flags
        // counts as the sandbox turned off.
        return !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") ||
               qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
    }
#endif
    return true;
}

std::unique_ptr<WebViewController> QtWebViewPlugin::createController(QWidget* parent,
                                                                     QList<QSslCertificate> authorities) {
    if (!isAvailable())
        return nullptr;
    return std::make_unique<QtWebViewController>(parent, std::move(authorities));
}

// A URL with no host fails, so file: and data: addresses never pass; both the page and loadRequest
// use this one rule.
bool QtWebViewPlugin::isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool QtWebViewPlugin::chainIsTrusted(const QList<QSslCertificate>& chain, const QList<QSslCertificate>& authorities,
                                     const QString& host) {
    if (chain.isEmpty() || authorities.isEmpty() || host.isEmpty())
        return false;
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), &X509_STORE_free);
    if (!store)
        return false;
    // Authorities that do not parse are skipped; if none parse, the store is empty and
    // verification fails.
    for (const QSslCertificate& authority : authorities) {
        const X509Ptr ca = toX509(authority);
        if (ca)
            X509_STORE_add_cert(store.get(), ca.get());
    }
    const X509Ptr leaf = toX509(chain.first());
    if (!leaf)
        return false;
    // `between` owns the parsed intermediates, while the stack only points at them and its deleter
    // frees the stack alone. That is why `between` is declared first, so it outlives the stack.
    std::vector<X509Ptr> between;
    std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> untrusted(sk_X509_new_null(),
                                                                         [](STACK_OF(X509) * s) { sk_X509_free(s); });
    for (qsizetype i = 1; i < chain.size(); ++i) {
        between.push_back(toX509(chain.at(i)));
        if (between.back())
            sk_X509_push(untrusted.get(), between.back().get());
    }
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(X509_STORE_CTX_new(), &X509_STORE_CTX_free);
    if (!context || X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), untrusted.get()) != 1)
        return false;
    X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_SSL_SERVER);
    X509_VERIFY_PARAM* params = X509_STORE_CTX_get0_param(context.get());
    const QByteArray hostBytes = host.toLatin1();
    const bool hostSet = QHostAddress(host).isNull() ? X509_VERIFY_PARAM_set1_host(params, hostBytes.constData(), 0)
                                                     : X509_VERIFY_PARAM_set1_ip_asc(params, hostBytes.constData());
    return hostSet == 1 && X509_verify_cert(context.get()) == 1;
}
