#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The kit's single-colour icons recoloured for the theme.
class KitIcons {
public:
    // The image at `path` (an SVG of the kit) drawn in `color` at `size` logical pixels.
    static QPixmap tintedPixmap(const QString& path, const QColor& color, QSize size, qreal devicePixelRatio = 1.0);
    static QIcon tinted(const QString& path, const QColor& color, QSize size = {24, 24});
    // A single-colour icon drawn again in `color`.
    static QIcon recoloured(const QIcon& source, const QColor& color, QSize size = {24, 24});
};

// The source painted with the app gradient, left to right, only where the source itself is drawn.
QPixmap gradientChanger(const QPixmap& source);
