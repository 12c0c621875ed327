#pragma once

#include "Services/api_result.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>

#include <memory>

class QNetworkReply;
class QUrl;

// Awaiting code resumes inside the reply's own finished signal, where deleting the reply (or its
// manager) at once would pull it from under Qt; ownership ends with a deferred delete instead.
struct DeleteLater {
    void operator()(QObject* object) const {
        if (object)
            object->deleteLater();
    }
};
using ReplyPointer = std::unique_ptr<QNetworkReply, DeleteLater>;

// Header names and values, sent in this order and spelled as given.
using RequestHeaders = QList<QPair<QByteArray, QByteArray>>;

// An answer that arrived whole.
struct HttpAnswer {
    int statusCode = 0;
    QByteArray body;
    QByteArray contentType;

    // The body read as JSON whatever the content type says; undefined when it is not a JSON object or
    // list.
    QJsonValue json() const;
};

// A URL fit for a log line: scheme, host, port and path, never the query or user information.
QString loggableUrl(const QUrl& url);

// The outcome of a finished reply: its answer when it arrived whole with a status of 200 to 299,
// otherwise the error.
ApiResult<HttpAnswer> readAnswer(QNetworkReply& reply);
