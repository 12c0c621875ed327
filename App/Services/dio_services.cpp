#include "Services/dio_services.h"

#include "Services/request_timeouts.h"
#include "Services/tls_trust.h"
#include "Services/url_genrator.h"
#include "Utils/logging.h"
#include "plugin_registry.h"
#include "standard_folders/standard_folders_plugin.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>

#include <qcoro/qcoronetworkreply.h>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace {

constexpr QLatin1StringView kJsonContentType{"application/json"};
constexpr QLatin1StringView kDownloadFolderName{"notewise-downloads"};
constexpr QLatin1StringView kDefaultDownloadName{"profile_notewise"};
constexpr QLatin1StringView kDownloadExtension{".jpeg"};

QNetworkRequest buildRequest(const QUrl& url, const RequestOptions& options, bool isPost) {
    QNetworkRequest request(url);
    TlsTrust::applyTo(request);
    request.setTransferTimeout(static_cast<int>(RequestTimeouts::json().count()));
    for (const auto& [name, value] : options.headers)
        request.setRawHeader(name, value);
    // A POST always names its content type, a bare one included; JSON unless the caller says otherwise.
    if (!options.contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, options.contentType);
    else if (isPost)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(kJsonContentType.data()));
    return request;
}

// A name from outside input must not lead out of our folder.
QString downloadName(const std::optional<QString>& fileName) {
    QString name = fileName.value_or(QString());
    name.remove(QLatin1Char('/')).remove(QLatin1Char('\\')).remove(QChar(0));
    if (name.isEmpty())
        name = kDefaultDownloadName;
    return name + kDownloadExtension;
}

// A body that cannot be rewound. Qt's HTTP client quietly sends a request again when the connection drops
// before the answer; it cannot do that with a body it cannot read a second time, so a request that must
// reach the server at most once travels in one of these.
class OnceOnlyBody : public QIODevice {
public:
    explicit OnceOnlyBody(QByteArray data)
        : m_data(std::move(data)) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* into, qint64 most) override {
        const qint64 count = std::min(most, m_data.size() - m_read);
        std::memcpy(into, m_data.constData() + m_read, static_cast<size_t>(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

} // namespace

DioServices::DioServices(QObject* parent)
    : QObject(parent) {}

DioServices::~DioServices() = default;

QCoro::Task<ApiResult<HttpAnswer>> DioServices::getMethod(QUrl url, RequestOptions options) {
    co_return co_await send(QByteArrayLiteral("GET"), std::move(url), std::nullopt, std::move(options));
}

QCoro::Task<ApiResult<HttpAnswer>> DioServices::postMethod(QUrl url, std::optional<QByteArray> body,
                                                           RequestOptions options) {
    QPointer<DioServices> self(this);
    ApiResult<HttpAnswer> first = co_await send(QByteArrayLiteral("POST"), url, body, options);
    // Only a request that never reached the server is sent again: several actions are toggles ("mark
    // read", "post to EHR"), and an answered or timed-out one may already have been applied.
    if (first.ok() || !first.error().neverSent || !options.repeatable || !self)
        co_return first;
    toLog(loggableUrl(url), QStringLiteral("Error on this URL "));
    if (!first.error().message.isEmpty())
        toLog(first.error().message);
    toPrint(QStringLiteral("%1 %2").arg(loggableUrl(url), first.error().message));
    co_return co_await send(QByteArrayLiteral("POST"), std::move(url), std::move(body), std::move(options));
}

QCoro::Task<ApiResult<HttpAnswer>> DioServices::send(QByteArray verb, QUrl url, std::optional<QByteArray> body,
                                                     RequestOptions options) {
    if (!URLGenrator::isFetchable(url))
        co_return ApiError{ApiError::Kind::Refused, 0, QStringLiteral("Not an address we fetch from")};
    const QNetworkRequest request = buildRequest(url, options, verb == "POST");
    QNetworkReply* pending = nullptr;
    if (verb == "GET") {
        pending = m_client.get(request);
    } else if (options.repeatable) {
        pending = m_client.post(request, body.value_or(QByteArray()));
    } else {
        QNetworkRequest streamed = request;
        const QByteArray data = body.value_or(QByteArray());
        streamed.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
        streamed.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto* once = new OnceOnlyBody(data);
        pending = m_client.post(streamed, once);
        once->setParent(pending);
    }
    QNetworkReply* finished = co_await pending;
    ReplyPointer reply{finished};
    if (!reply)
        co_return ApiError{ApiError::Kind::Connection, 0, QStringLiteral("The request was dropped")};
    co_return readAnswer(*reply);
}

std::optional<QString> DioServices::downloadFolder() {
    StandardFoldersPlugin* folders = pluginRegistry().get<StandardFoldersPlugin>();
    const QString temporary = folders ? folders->temporary() : QString();
    if (temporary.isEmpty())
        return std::nullopt;
    const QString path = QDir(temporary).filePath(kDownloadFolderName);
    if (!QFileInfo::exists(path) && !QDir().mkpath(path))
        return std::nullopt;
    // The temporary folder may be shared: a folder of that name that someone else made, or a link, is
    // not used.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid())
        return std::nullopt;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QCoro::Task<ApiResult<QString>> DioServices::downloadFile(QUrl url, std::optional<QString> fileName) {
    toLog(loggableUrl(url), QStringLiteral("downloadFile "));
    if (!URLGenrator::isFetchable(url))
        co_return ApiError{ApiError::Kind::Refused, 0, QStringLiteral("Not an address we download from")};
    const std::optional<QString> folder = downloadFolder();
    if (!folder)
        co_return ApiError{ApiError::Kind::File, 0, QStringLiteral("No download folder")};
    const QString target = QDir(*folder).filePath(downloadName(fileName));
    if (QFileInfo::exists(target) && !QFile::remove(target))
        co_return ApiError{ApiError::Kind::File, 0, QStringLiteral("Cannot replace %1").arg(target)};

    auto file = std::make_unique<QSaveFile>(target);
    if (!file->open(QIODevice::WriteOnly))
        co_return ApiError{ApiError::Kind::File, 0, file->errorString()};

    QNetworkRequest request(url);
    TlsTrust::applyTo(request);
    request.setTransferTimeout(static_cast<int>(RequestTimeouts::transfer().count()));
    QNetworkReply* pending = m_client.get(request);
    // Written as it arrives, so that a large file never sits in memory; only a 2xx body is kept.
    QSaveFile* sink = file.get();
    QObject::connect(pending, &QNetworkReply::readyRead, pending, [pending, sink] {
        const int status = pending->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray chunk = pending->readAll();
        if (status >= 200 && status <= 299)
            sink->write(chunk);
    });
    QNetworkReply* finished = co_await pending;
    ReplyPointer reply{finished};
    if (!reply) {
        file->cancelWriting();
        co_return ApiError{ApiError::Kind::Connection, 0, QStringLiteral("The download was dropped")};
    }
    ApiResult<HttpAnswer> answer = readAnswer(*reply);
    if (!answer) {
        file->cancelWriting();
        co_return answer.error();
    }
    file->write(answer->body);
    if (!file->commit())
        co_return ApiError{ApiError::Kind::File, 0, file->errorString()};
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    toLog(QString::fromUtf8(answer->contentType), QStringLiteral("Downloaded data kind "));
    toLog(target, QStringLiteral("Downloaded to "));
    co_return target;
}
