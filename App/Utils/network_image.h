#pragma once

#include <QLabel>
#include <QNetworkRequest>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// A network manager for pictures. Answers come from the disk cache of the local-database plug-in where
// one is registered, so a picture is fetched once; no header of ours goes out, the session token least
// of all.
QNetworkAccessManager* newImageNetwork(QObject* parent);
// A GET of a picture that takes the cached copy when there is one.
QNetworkRequest imageRequest(const QUrl& url);
// A GET of a picture that never changes under its address (a flag): a good copy in `network`'s disk
// cache is read without asking the server, however old it is; without one it goes to the server.
QNetworkRequest cacheFirstImageRequest(QNetworkAccessManager& network, const QUrl& url);
// Whether `reply` was read from the disk cache rather than the server.
bool cameFromCache(const QNetworkReply& reply);
// Drops what `network`'s disk cache holds of `url`: an answer that is not a picture is never kept.
void forgetImage(QNetworkAccessManager& network, const QUrl& url);

// A label that shows a picture from the network, cropped to fill the label; it stays empty when the
// address is not one we fetch or the picture does not arrive.
class NetworkImageLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkImageLabel)
public:
    explicit NetworkImageLabel(QWidget* parent = nullptr);
    ~NetworkImageLabel() override;

    void load(const QUrl& url);
    bool hasPicture() const { return !m_picture.isNull(); }

signals:
    void pictureArrived();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicture();

    QNetworkAccessManager* m_network;
    QPixmap m_picture;
};
