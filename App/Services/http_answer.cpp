/*
 * Turns a finished network reply into either a whole answer or a typed error. readAnswer sorts
 * failures into connection failures (time-out, TLS, other) and HTTP status failures, and marks
 * those that failed before sending. Error texts are scrubbed with loggableUrl so the query and
 * user information stay out of messages. HttpAnswer::json parses the kept body only when asked.
 */
#include "Services/http_answer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrl>

namespace {

// Errors of the connection itself, as opposed to an HTTP status the server answered with.
bool isTransportError(QNetworkReply::NetworkError error) {
    // Qt's error codes 1 to 199 are network and proxy failures and 301 to 399 are protocol
    // failures; Qt's other groups come with the server's answer.
    const int code = static_cast<int>(error);
    return (code >= 1 && code <= 199) || (code >= 301 && code <= 399);
}

ApiError::Kind transportKind(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // what a transfer time-out aborts with
        return ApiError::Kind::Timeout;
    case QNetworkReply::SslHandshakeFailedError:
        return ApiError::Kind::Tls;
    default:
        return ApiError::Kind::Connection;
    }
}

// Failures that happen before a byte of the request can have reached the server.
bool isBeforeSending(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
        return true;
    default:
        return false;
    }
}

// Qt's error texts quote the whole address, query included.
QString withoutAddress(QString text, const QUrl& url) {
    // Each spelling of the address Qt might quote is replaced by the loggable form, and empty
    // spellings are skipped.
    const QString safe = loggableUrl(url);
    for (const QString& form : {url.toString(), url.toDisplayString(), QString::fromUtf8(url.toEncoded())})
        if (!form.isEmpty())
            text.replace(form, safe);
    return text;
}

} // namespace

QJsonValue HttpAnswer::json() const {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A body that is not valid JSON reads as undefined, as does a document that is neither list
    // nor object.
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    return QJsonValue(QJsonValue::Undefined);
}

QString loggableUrl(const QUrl& url) {
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

ApiResult<HttpAnswer> readAnswer(QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply.error();
    // An error that has no status, such as a refused connection, counts as a transport error even
    // when its code is outside those ranges. An error that has a status, such as a 404 from the
    // server, falls through to the status check.
    if (isTransportError(error) || (error != QNetworkReply::NoError && status == 0))
        return ApiError{transportKind(error), status, withoutAddress(reply.errorString(), reply.url()),
                        isBeforeSending(error)};
    // This also catches a reply with no error and no status: status 0 becomes an HttpStatus error
    // carrying 0.
    if (status < 200 || status > 299)
        return ApiError{ApiError::Kind::HttpStatus, status, QStringLiteral("The server answered %1").arg(status)};
    return HttpAnswer{status, reply.readAll(), reply.header(QNetworkRequest::ContentTypeHeader).toByteArray()};
}
