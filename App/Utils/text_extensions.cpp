#include "Utils/text_extensions.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr qsizetype kLongName = 38;
constexpr qsizetype kShortenedName = 35;

// The first `count` units of `text`, one fewer when the cut would fall inside a surrogate pair.
QString leftWhole(const QString& text, qsizetype count) {
    count = std::clamp<qsizetype>(count, 0, text.size());
    if (count > 0 && count < text.size() && text.at(count - 1).isHighSurrogate() && text.at(count).isLowSurrogate())
        --count;
    return text.left(count);
}

} // namespace

QString DevDebugExtension::capitalize(const QString& text) {
    if (text.isEmpty())
        return text;
    const qsizetype first = text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
    return text.left(first).toUpper() + text.mid(first);
}

QString DevDebugExtension::makeSmall(const QString& text, std::optional<int> max) {
    if (text.isEmpty())
        return text;
    if (text.size() < kLongName)
        return capitalize(text);
    if (max) {
        if (text.size() < *max)
            return text;
        return leftWhole(text, *max);
    }
    return capitalize(leftWhole(text, kShortenedName) + QStringLiteral("..."));
}

QString DevDebugExtension::removeTags(const QString& text) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*?>"));
    static const QRegularExpression numeric(QStringLiteral("&#(x[0-9a-fA-F]+|[0-9]+);"));
    static const std::pair<const char*, const char*> named[] = {
        {"&amp;", "&"},      {"&lt;", "<"},       {"&gt;", ">"},        {"&quot;", "\""},
        {"&apos;", "'"},     {"&nbsp;", " "},     {"&#39;", "'"},       {"&copy;", "\u00A9"},
        {"&reg;", "\u00AE"}, {"&deg;", "\u00B0"}, {"&euro;", "\u20AC"},
    };

    QString out = text;
    out.remove(tag);
    // In this order: "&amp;" first, so a doubly encoded sign ends up decoded once more.
    for (const auto& [entity, character] : named)
        out.replace(QString::fromUtf8(entity), QString::fromUtf8(character));

    QString decoded;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = numeric.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        decoded += out.mid(last, match.capturedStart() - last);
        const QString number = match.captured(1);
        bool ok = false;
        const uint code = number.startsWith(QLatin1Char('x')) ? number.mid(1).toUInt(&ok, 16) : number.toUInt(&ok, 10);
        // A number that does not read, or is no character, stays as it was.
        const bool valid = ok && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (valid) {
            const char32_t character = code;
            decoded += QString::fromUcs4(&character, 1);
        } else {
            decoded += match.captured(0);
        }
        last = match.capturedEnd();
    }
    decoded += out.mid(last);
    return decoded.trimmed();
}

QString DevDebugExtension::removeInt(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QString out = text;
    out.remove(digits);
    out.remove(QLatin1Char('('));
    out.remove(QLatin1Char(')'));
    return out.toLower().trimmed();
}

QColor ColorExtenstion::getOpacity(const QColor& color, double opacity) {
    QColor out = color;
    out.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return out;
}
