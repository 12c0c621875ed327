/*
 * Turns an HTML fragment into plain text in three passes over one string: a regular expression
 * removes tags, a fixed table replaces named entities, and a scan over numeric entities rebuilds
 * the text piece by piece.
 */
#include "Models/html_text.h"

#include <QRegularExpression>

// Plain text of an HTML fragment: tags dropped, the usual entities decoded, blanks trimmed. Tags go first, so an
// encoded tag stays visible as text.
QString removeTags(QString text) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*?>"));
    text.remove(tag);

    static const std::pair<const char*, const char*> named[] = {
        {"&amp;", "&"},      {"&lt;", "<"},       {"&gt;", ">"},        {"&quot;", "\""},
        {"&apos;", "'"},     {"&nbsp;", " "},     {"&#39;", "'"},       {"&copy;", "\u00A9"},
        {"&reg;", "\u00AE"}, {"&deg;", "\u00B0"}, {"&euro;", "\u20AC"},
    };
    for (const auto& [entity, character] : named)
        text.replace(QLatin1String(entity), QString::fromUtf8(character));

    static const QRegularExpression numeric(QStringLiteral("&#(x[0-9a-fA-F]+|[0-9]+);"));
    QString result;
    qsizetype last = 0;
    auto matches = numeric.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const QString digits = match.captured(1);
        bool ok = false;
        // A code with an x is hex and any other code is decimal, so "&#x41;" and "&#65;" both give
        // 65; a code too large for uint fails the conversion and leaves ok false.
        const uint code = digits.startsWith(QLatin1Char('x')) ? digits.mid(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
        result += QStringView(text).mid(last, match.capturedStart() - last);
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        // Codes above 0x10FFFF and UTF-16 surrogate halves are not characters, so such an entity
        // is kept as written, like one that failed to convert.
        if (ok && code <= 0x10FFFF && !surrogate) {
            const char32_t character = code;
            result += QString::fromUcs4(&character, 1);
        } else {
            result += match.captured(0);
        }
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result.trimmed();
}
