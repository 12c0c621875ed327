/*
 * String and colour helpers for display names and labels, measuring lengths in UTF-16 units.
 */
#include "Utils/text_extensions.h"

#include "Models/html_text.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr qsizetype kLongName = 38;
constexpr qsizetype kShortenedName = 35;

// The first `count` units of `text`, one fewer when the cut would fall inside a surrogate pair.
QString leftWhole(const QString& text, qsizetype count) {
    // Clamping gives an empty result for a negative count and the whole text for a count past the
    // end.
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
    // Example: 20 units are capitalised. 40 units with max 50 come back unchanged and
    // uncapitalised, while 40 units with max 10 become the first 10 units, also uncapitalised.
    // Without max they become 35 units plus "...", 38 units in all, capitalised.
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
    return ::removeTags(text);
}

QString DevDebugExtension::removeInt(const QString& text) {
    // The expression is compiled once. For "Pending (12)" the digits go first, then the brackets,
    // then lower-casing and trimming give "pending".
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
