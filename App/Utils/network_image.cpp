/*
 * Loads pictures over the network. Managers can share the local-database plug-in's disk cache
 * through a forwarding wrapper, so ownership of the cache stays with the plug-in. Requests carry
 * the common TLS trust and prefer cached copies. cacheFirstImageRequest goes further and reads a
 * kept 200 answer without asking the server. NetworkImageLabel fetches one picture with its own
 * manager and crops it again on every resize so that it fills the label.
 */
#include "Utils/network_image.h"

#include "Services/tls_trust.h"
#include "Services/url_genrator.h"

#include "local_database/local_database_plugin.h"
#include "plugin_registry.h"

#include <QAbstractNetworkCache>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace {

// Hands every call on to the plug-in's cache, which stays the plug-in's: a manager owns the cache it is
// given, and several managers share this one.
class SharedDiskCache : public QAbstractNetworkCache {
public:
    explicit SharedDiskCache(QAbstractNetworkCache* cache)
        : m_cache(cache) {}

    QNetworkCacheMetaData metaData(const QUrl& url) override { return m_cache->metaData(url); }
    void updateMetaData(const QNetworkCacheMetaData& metaData) override { m_cache->updateMetaData(metaData); }
    QIODevice* data(const QUrl& url) override { return m_cache->data(url); }
    bool remove(const QUrl& url) override { return m_cache->remove(url); }
    qint64 cacheSize() const override { return m_cache->cacheSize(); }
    QIODevice* prepare(const QNetworkCacheMetaData& metaData) override { return m_cache->prepare(metaData); }
    void insert(QIODevice* device) override { m_cache->insert(device); }
    void clear() override { m_cache->clear(); }

private:
    // Not owned: the plug-in's cache must outlive every manager that uses this wrapper.
    QAbstractNetworkCache* m_cache;
};

} // namespace

QNetworkAccessManager* newImageNetwork(QObject* parent) {
    auto* network = new QNetworkAccessManager(parent);
    // Without the plug-in (a bare widget test) pictures still load, only uncached.
    if (auto* database = pluginRegistry().get<LocalDatabasePlugin>())
        if (QAbstractNetworkCache* cache = database->networkImageCache())
            network->setCache(new SharedDiskCache(cache));
    return network;
}

QNetworkRequest imageRequest(const QUrl& url) {
    QNetworkRequest request(url);
    // The same trust as every other connection; pictures differ only in carrying no session.
    TlsTrust::applyTo(request);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    return request;
}

QNetworkRequest cacheFirstImageRequest(QNetworkAccessManager& network, const QUrl& url) {
    QNetworkRequest request = imageRequest(url);
    // Only a kept 200 counts: a redirect or an error answer the cache may hold is asked for again.
    QAbstractNetworkCache* cache = network.cache();
    const QNetworkCacheMetaData kept = cache ? cache->metaData(url) : QNetworkCacheMetaData();
    // Example: a kept answer with status 200 switches the request to AlwaysCache, so nothing
    // reaches the server; a kept 302 or 404 leaves the PreferCache set by imageRequest.
    if (kept.isValid() && kept.attributes().value(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysCache);
    return request;
}

bool cameFromCache(const QNetworkReply& reply) {
    // A request made with AlwaysCache counts as cached even when the reply lacks the from-cache
    // flag.
    return reply.attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool() ||
           reply.request().attribute(QNetworkRequest::CacheLoadControlAttribute).toInt() ==
               QNetworkRequest::AlwaysCache;
}

void forgetImage(QNetworkAccessManager& network, const QUrl& url) {
    if (QAbstractNetworkCache* cache = network.cache())
        cache->remove(url);
}

NetworkImageLabel::NetworkImageLabel(QWidget* parent)
    : QLabel(parent)
    , m_network(newImageNetwork(this)) {
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
}

NetworkImageLabel::~NetworkImageLabel() = default;

void NetworkImageLabel::load(const QUrl& url) {
    // Addresses the URL generator rejects are never requested, so the label stays as it was.
    if (!URLGenrator::isFetchable(url))
        return;
    QNetworkReply* reply = m_network->get(imageRequest(url));
    QPointer<NetworkImageLabel> self(this);
    // The reply is deleted later inside its own handler. A new load does not cancel an earlier
    // one, so each successful reply replaces the picture as it finishes.
    connect(reply, &QNetworkReply::finished, this, [self, reply] {
        reply->deleteLater();
        if (!self || reply->error() != QNetworkReply::NoError)
            return;
        QPixmap picture;
        // Data that does not decode leaves the previous picture in place and emits nothing.
        if (!picture.loadFromData(reply->readAll()))
            return;
        self->m_picture = picture;
        self->showPicture();
        emit self->pictureArrived();
    });
}

void NetworkImageLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // Cropping again on each resize keeps the picture filling the new size.
    showPicture();
}

void NetworkImageLabel::showPicture() {
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    // Example: a 400×200 picture in a 100×100 label scales to 200×100, and the copy starts at x
    // 50, taking the centred 100×100.
    const QPixmap filled = m_picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    setPixmap(filled.copy((filled.width() - width()) / 2, (filled.height() - height()) / 2, width(), height()));
}
