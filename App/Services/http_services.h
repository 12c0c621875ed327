#pragma once

#include "Services/api_result.h"
#include "Services/http_answer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// One text field of a multipart form.
struct MultipartText {
    QString name;
    QString value;
};

// One file part, streamed from `path`: named `fileName`, else by the path's last "/"-separated segment, and
// without a content type of its own unless one is given.
struct MultipartFile {
    QString name;
    QString path;
    std::optional<QString> fileName = std::nullopt;
    QByteArray contentType = {};
};

// A name or file name fit for a Content-Disposition parameter: `"` and `\` percent-encoded, CR and LF
// dropped, so that no value can end the parameter early or add a header line. Every multipart part uses it.
QByteArray dispositionValue(const QString& text);

// Bytes sent so far and the whole body's size, as the upload goes.
using UploadProgress = std::function<void(qint64 sent, qint64 total)>;

// Multipart uploads over one client per thread, shared by every call on that thread. Only an answer with status 200 is
// an answer; anything else, and any error while building or sending, is an error whose message starts with the helper's
// prefix.
class HttpServices {
public:
    // The text fields in the given order, then the file parts in the given order.
    static QCoro::Task<ApiResult<HttpAnswer>>
    postMultipart(QUrl url, RequestHeaders headers, QList<MultipartText> fields, QList<MultipartFile> files,
                  UploadProgress progress = {}, QString errorPrefix = QStringLiteral("Failed to upload data: "));

    // The profile save: the file part "imageUpload" when a picture is given.
    static QCoro::Task<ApiResult<HttpAnswer>> httpuploadProfileFormData(QUrl url, RequestHeaders headers,
                                                                        QList<MultipartText> fields,
                                                                        std::optional<QString> imagePath);
    // The print settings: "header_logo" always, "footer_logo" with a footer path.
    static QCoro::Task<ApiResult<HttpAnswer>> savePrintSettings(QUrl url, RequestHeaders headers,
                                                                QList<MultipartText> fields, QString headerLogoPath,
                                                                std::optional<QString> footerLogoPath);
    // A new ticket: "attachment_file" with an attachment.
    static QCoro::Task<ApiResult<HttpAnswer>> createTicketUpload(QList<MultipartText> fields, RequestHeaders headers,
                                                                 std::optional<QString> filePath, QUrl url);
    // An addendum: "audio_file" with a recording.
    static QCoro::Task<ApiResult<HttpAnswer>> uploadAddendumAudioFile(QUrl url, RequestHeaders headers,
                                                                      QList<MultipartText> fields,
                                                                      std::optional<QString> audioPath);
};
