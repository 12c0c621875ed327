/*
 * Decodes a recorded request's body into JSON, URL-encoded form fields or multipart parts, and
 * answers the lookups tests make on it. decodeBody runs once per request and fills the decoded
 * forms; field, part and header then read them. Multipart bodies are cut along their boundary with
 * strict CRLF framing, and a body that breaks the framing yields no parts and sets
 * multipartBroken. jsonKeysInOrder rescans the raw body with small skip helpers because the parsed
 * object does not keep its keys in written order.
 */
#include "stand_in_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

QByteArray trimmedLower(const QByteArray& text) {
    return text.trimmed().toLower();
}

// The value of `key` in a header such as `form-data; name="a"; filename="b.m4a"`.
std::optional<QString> headerParameter(const QByteArray& header, const QByteArray& key) {
    // Piece 0 is the media type or disposition itself, so the scan starts at piece 1.
    const QList<QByteArray> pieces = header.split(';');
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces[i].trimmed();
        const qsizetype eq = piece.indexOf('=');
        // The parameter name is lowercased before comparing, so callers must pass the key in lower
        // case. "name" does not match "filename" because the whole text before '=' must equal the
        // key.
        if (eq < 0 || trimmedLower(piece.left(eq)) != key)
            continue;
        QByteArray value = piece.mid(eq + 1).trimmed();
        // Strips one pair of surrounding quotes without unescaping: "b.m4a" in quotes yields
        // b.m4a.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return std::nullopt;
}

// Skips one JSON string starting at `pos` (at its opening quote); answers the position after it.
qsizetype skipString(const QByteArray& text, qsizetype pos) {
    // A backslash skips the character after it, so an escaped quote does not end the string; an
    // unterminated string answers -1.
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] == '\\')
            ++pos;
        else if (text[pos] == '"')
            return pos + 1;
    }
    return -1;
}

qsizetype skipSpace(const QByteArray& text, qsizetype pos) {
    while (pos < text.size() && QChar::isSpace(static_cast<unsigned char>(text[pos])))
        ++pos;
    return pos;
}

// Skips one JSON value; answers the position after it.
qsizetype skipValue(const QByteArray& text, qsizetype pos) {
    // Stops at a comma or closing bracket at depth 0, which ends the value inside the enclosing
    // object; strings are skipped whole, so commas and brackets inside them do not count.
    int depth = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') {
            pos = skipString(text, pos);
            if (pos < 0)
                return -1;
            // Steps back one because the loop's increment moves past the string's end again.
            --pos;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0)
                return pos;
            --depth;
        } else if (c == ',' && depth == 0) {
            return pos;
        }
    }
    // Running off the end answers the body size, which the caller treats as the end of the keys.
    return pos;
}

} // namespace

QByteArray StandInRequest::header(const QByteArray& name) const {
    // Matching is case-insensitive and the first header of that name wins.
    const QByteArray wanted = name.toLower();
    for (const auto& [key, value] : headers)
        if (key.toLower() == wanted)
            return value;
    return {};
}

bool StandInRequest::hasHeader(const QByteArray& name) const {
    const QByteArray wanted = name.toLower();
    for (const auto& entry : headers)
        if (entry.first.toLower() == wanted)
            return true;
    return false;
}

QList<QByteArray> StandInRequest::headerNames() const {
    QList<QByteArray> names;
    for (const auto& entry : headers)
        names.append(entry.first);
    return names;
}

const StandInPart* StandInRequest::part(const QString& name) const {
    for (const StandInPart& p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

QStringList StandInRequest::partNames() const {
    QStringList names;
    for (const StandInPart& p : parts)
        names.append(p.name);
    return names;
}

QString StandInRequest::field(const QString& name) const {
    // A JSON object body takes precedence; form fields and parts are not consulted at all then.
    if (json.isObject()) {
        const QJsonValue value = json.toObject().value(name);
        if (value.isString())
            return value.toString();
        // Numbers go through QString::number on a double, so 12 gives "12" and 1.5 gives "1.5";
        // booleans, null and nested values give empty.
        if (value.isDouble())
            return QString::number(value.toDouble());
        return {};
    }
    for (const auto& [key, value] : formFields)
        if (key == name)
            return value;
    // A part with a filename is a file upload, not a field, so it is skipped here.
    if (const StandInPart* p = part(name); p && !p->fileName)
        return p->text();
    return {};
}

QStringList StandInRequest::jsonKeysInOrder() const {
    QStringList keys;
    if (!json.isObject())
        return keys;
    // json being an object guarantees the first non-space byte is '{'; skipping it starts the scan
    // at the first key.
    qsizetype pos = skipSpace(body, 0) + 1; // past "{"
    while (pos > 0 && pos < body.size()) {
        pos = skipSpace(body, pos);
        if (pos >= body.size() || body[pos] != '"')
            break;
        const qsizetype end = skipString(body, pos);
        if (end < 0)
            break;
        // Wrapping the raw key in brackets and parsing it decodes escapes the same way the JSON
        // parser does.
        const QJsonDocument key = QJsonDocument::fromJson("[" + body.mid(pos, end - pos) + "]");
        keys.append(key.array().at(0).toString());
        pos = skipSpace(body, end);
        if (pos >= body.size() || body[pos] != ':')
            break;
        pos = skipValue(body, pos + 1);
        // Anything other than a comma after the value ends the walk, either at the closing brace
        // or at malformed text; only top-level keys are listed, and duplicates appear each time
        // they are written.
        if (pos < 0 || pos >= body.size() || body[pos] != ',')
            break;
        ++pos;
    }
    return keys;
}

void StandInRequest::decodeBody() {
    const QByteArray contentType = header("Content-Type");
    // Only the media type before the first ';' decides the form; parameters such as the boundary
    // are read separately.
    const QByteArray mediaType = trimmedLower(contentType.split(';').first());

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // JSON is tried whatever the Content-Type, so a JSON body sent under another type still
    // decodes. Whitespace-only bodies leave json undefined.
    if (error.error == QJsonParseError::NoError && !body.trimmed().isEmpty())
        json = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());

    if (mediaType == "application/x-www-form-urlencoded") {
        // QUrlQuery does not treat '+' as a space, so pluses are turned into spaces before
        // percent-decoding.
        const QUrlQuery form(QString::fromUtf8(body).replace(QLatin1Char('+'), QLatin1Char(' ')));
        formFields = form.queryItems(QUrl::FullyDecoded);
    } else if (mediaType == "multipart/form-data") {
        const std::optional<QList<StandInPart>> decoded = decodeMultipart(body, multipartBoundary(contentType));
        // Set only for multipart bodies, so a test can tell a broken multipart body from one with
        // no parts.
        multipartBroken = !decoded.has_value();
        if (decoded)
            parts = *decoded;
    }
}

QByteArray multipartBoundary(const QByteArray& contentType) {
    const std::optional<QString> boundary = headerParameter(contentType, "boundary");
    return boundary ? boundary->toUtf8() : QByteArray();
}

std::optional<QList<StandInPart>> decodeMultipart(const QByteArray& body, const QByteArray& boundary) {
    // Without a boundary there is no framing to follow, so decoding fails.
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    QList<StandInPart> parts;

    // Bytes before the first delimiter are a preamble and are ignored.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return std::nullopt;
    pos += delimiter.size();
    while (true) {
        // Two dashes right after a delimiter close the body; anything after them is ignored.
        if (body.mid(pos, 2) == "--")
            return parts; // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return std::nullopt;
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0)
            return std::nullopt;
        StandInPart part;
        // Lines are split on LF and trimmed, which also drops each line's CR; a line without a
        // colon, or starting with one, is skipped.
        for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = trimmed.left(colon).trimmed();
            const QByteArray value = trimmed.mid(colon + 1).trimmed();
            part.headers.append({name, value});
            if (name.toLower() == "content-disposition") {
                part.name = headerParameter(value, "name").value_or(QString());
                part.fileName = headerParameter(value, "filename");
            } else if (name.toLower() == "content-type") {
                part.contentType = value;
            }
        }
        const qsizetype dataStart = headersEnd + 4;
        // Part data ends at the CRLF before the next delimiter, so a trailing CRLF belongs to the
        // framing, not to the data; a missing next delimiter fails the whole body.
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0)
            return std::nullopt;
        part.data = body.mid(dataStart, next - dataStart);
        parts.append(std::move(part));
        // Moves past the CRLF and the delimiter, leaving pos on either "--" or the CRLF before the
        // next part's headers.
        pos = next + 2 + delimiter.size();
    }
}
