#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

using StandInHeaders = QList<QPair<QByteArray, QByteArray>>;

// One part of a multipart/form-data body, as the stand-in decoded it.
struct StandInPart {
    QString name;
    std::optional<QString> fileName;
    QByteArray contentType; // the part's own Content-Type; empty when it gave none
    StandInHeaders headers;
    QByteArray data;

    QString text() const { return QString::fromUtf8(data); }
};

// One request as it reached the stand-in: what tests assert on.
struct StandInRequest {
    QByteArray method;
    QString path;  // percent-decoded, without the query; double slashes kept
    QString query; // as sent
    QString action;
    QString module;
    StandInHeaders headers; // names spelled as the client sent them
    QByteArray body;
    // Decoded forms of the body; each is empty when the body is not of that kind.
    QJsonValue json = QJsonValue(QJsonValue::Undefined);
    QList<QPair<QString, QString>> formFields;
    QList<StandInPart> parts;
    bool multipartBroken = false; // a multipart body that did not decode

    // The first header of that name, compared without case; empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    QList<QByteArray> headerNames() const;

    const StandInPart* part(const QString& name) const;
    QStringList partNames() const;
    // A field's text from whichever kind the body is: JSON object member, form field or multipart text
    // part. Empty when absent.
    QString field(const QString& name) const;
    // Keys of a JSON object body in the order they were written.
    QStringList jsonKeysInOrder() const;

    // Fills the decoded forms from `body` and the Content-Type header.
    void decodeBody();
};

// Multipart/form-data decoding; nothing when the body does not follow the boundary framing.
std::optional<QList<StandInPart>> decodeMultipart(const QByteArray& body, const QByteArray& boundary);
QByteArray multipartBoundary(const QByteArray& contentType);
