#pragma once

#include <QColor>
#include <QString>

#include <optional>

// Text helpers for names, labels and note sections. Lengths count UTF-16 code units; a cut never
// splits a surrogate pair.
class DevDebugExtension {
public:
    // The first character upper-cased, the rest unchanged.
    static QString capitalize(const QString& text);
    // Shortens long names: 38 or more units become the first `max` units (or 35 units and "...",
    // capitalised); shorter texts are capitalised.
    static QString makeSmall(const QString& text, std::optional<int> max = std::nullopt);
    // The plain text of an HTML fragment: tags dropped, entities decoded, trimmed.
    static QString removeTags(const QString& text);
    // A filter label without its count: "Pending (12)" gives "pending".
    static QString removeInt(const QString& text);
};

class ColorExtenstion {
public:
    // The same colour with its opacity (0 to 1) replaced.
    static QColor getOpacity(const QColor& color, double opacity);
};
