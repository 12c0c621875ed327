#include "Services/http_services.h"

#include "Services/request_timeouts.h"
#include "Services/tls_trust.h"
#include "Utils/logging.h"

#include <QCoreApplication>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>

#include <qcoro/qcoronetworkreply.h>
#include <QNetworkRequest>

#include <memory>

namespace {

QString lastSegment(const QString& path) {
    return path.section(QLatin1Char('/'), -1);
}

QList<MultipartFile> optionalFile(const QString& name, const std::optional<QString>& path) {
    if (!path || path->isEmpty())
        return {};
    return {MultipartFile{name, *path}};
}

// One client per thread, kept while the thread runs (the application's thread: while the application
// does). A client's first request looks up the proxy settings and sets up TLS, and deleting a client joins
// its network thread: a client per upload cost the event loop that at every upload of a queue run.
QNetworkAccessManager& threadClient() {
    static QThreadStorage<QPointer<QNetworkAccessManager>> clients;
    QPointer<QNetworkAccessManager>& client = clients.localData();
    if (!client) {
        auto* created = new QNetworkAccessManager;
        QThread* thread = QThread::currentThread();
        if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == thread)
            created->setParent(app);
        else
            QObject::connect(thread, &QThread::finished, created, [created] { delete created; });
        client = created;
    }
    return *client;
}

} // namespace

QByteArray dispositionValue(const QString& text) {
    QByteArray value = text.toUtf8();
    value.replace('\\', "%5C").replace('"', "%22").replace('\r', "").replace('\n', "");
    return value;
}

QCoro::Task<ApiResult<HttpAnswer>> HttpServices::postMultipart(QUrl url, RequestHeaders headers,
                                                               QList<MultipartText> fields, QList<MultipartFile> files,
                                                               UploadProgress progress, QString errorPrefix) {
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const MultipartText& field : fields) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=\"" + dispositionValue(field.name) + '"');
        part.setBody(field.value.toUtf8());
        form->append(part);
    }
    for (const MultipartFile& file : files) {
        // Owned by the form, which streams it from disk while sending.
        auto* device = new QFile(file.path, form.get());
        if (!device->open(QIODevice::ReadOnly)) {
            toLog(file.path, QStringLiteral("Cannot open upload file "));
            co_return ApiError{ApiError::Kind::File, 0, errorPrefix + device->errorString()};
        }
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          "form-data; name=\"" + dispositionValue(file.name) + "\"; filename=\"" +
                              dispositionValue(file.fileName.value_or(lastSegment(file.path))) + '"');
        if (!file.contentType.isEmpty())
            part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
        part.setBodyDevice(device);
        form->append(part);
    }

    QNetworkRequest request(url);
    TlsTrust::applyTo(request);
    request.setTransferTimeout(static_cast<int>(RequestTimeouts::transfer().count()));
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // Each upload on a connection of its own, as with a client per call: a kept connection the server has
    // dropped meanwhile would fail the next upload or have Qt send its body again.
    request.setRawHeader("Connection", "close");

    QNetworkReply* pending = threadClient().post(request, form.get());
    // The form, with the files it streams from, goes with the reply.
    form.release()->setParent(pending);
    if (progress) {
        // Qt closes an upload with a report of 0 of 0 bytes, which would set a progress bar back.
        QObject::connect(pending, &QNetworkReply::uploadProgress, pending, [progress](qint64 sent, qint64 total) {
            if (total > 0)
                progress(sent, total);
        });
    }
    QNetworkReply* finished = co_await pending;
    ReplyPointer reply{finished};
    if (!reply)
        co_return ApiError{ApiError::Kind::Connection, 0, errorPrefix + QStringLiteral("the request was dropped")};

    ApiResult<HttpAnswer> answer = readAnswer(*reply);
    const int status = answer ? answer->statusCode : answer.error().httpStatus;
    toLog(QStringLiteral("%1 %2").arg(loggableUrl(url)).arg(status), QStringLiteral("Multipart upload "));
    if (answer && answer->statusCode == 200)
        co_return answer;
    if (status != 0)
        co_return ApiError{ApiError::Kind::HttpStatus, status, errorPrefix + QString::number(status)};
    co_return ApiError{answer.error().kind, 0, errorPrefix + answer.error().message, answer.error().neverSent};
}

QCoro::Task<ApiResult<HttpAnswer>> HttpServices::httpuploadProfileFormData(QUrl url, RequestHeaders headers,
                                                                           QList<MultipartText> fields,
                                                                           std::optional<QString> imagePath) {
    co_return co_await postMultipart(std::move(url), std::move(headers), std::move(fields),
                                     optionalFile(QStringLiteral("imageUpload"), imagePath));
}

QCoro::Task<ApiResult<HttpAnswer>> HttpServices::savePrintSettings(QUrl url, RequestHeaders headers,
                                                                   QList<MultipartText> fields, QString headerLogoPath,
                                                                   std::optional<QString> footerLogoPath) {
    QList<MultipartFile> files{MultipartFile{QStringLiteral("header_logo"), headerLogoPath}};
    files += optionalFile(QStringLiteral("footer_logo"), footerLogoPath);
    co_return co_await postMultipart(std::move(url), std::move(headers), std::move(fields), std::move(files), {},
                                     QStringLiteral("Failed to upload print data: "));
}

QCoro::Task<ApiResult<HttpAnswer>> HttpServices::createTicketUpload(QList<MultipartText> fields, RequestHeaders headers,
                                                                    std::optional<QString> filePath, QUrl url) {
    co_return co_await postMultipart(std::move(url), std::move(headers), std::move(fields),
                                     optionalFile(QStringLiteral("attachment_file"), filePath));
}

QCoro::Task<ApiResult<HttpAnswer>> HttpServices::uploadAddendumAudioFile(QUrl url, RequestHeaders headers,
                                                                         QList<MultipartText> fields,
                                                                         std::optional<QString> audioPath) {
    co_return co_await postMultipart(std::move(url), std::move(headers), std::move(fields),
                                     optionalFile(QStringLiteral("audio_file"), audioPath));
}
