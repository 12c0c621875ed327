/*
 * Recolours single-colour icons by rendering them to a pixmap and painting a colour or the app
 * gradient over it in SourceIn mode, which keeps the source's alpha and replaces its colour.
 */
#include "Utils/kit_icons.h"

#include "Utils/app_colors.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

QPixmap tint(const QIcon& source, const QColor& color, QSize size, qreal devicePixelRatio) {
    QPixmap pixmap = source.pixmap(size, devicePixelRatio);
    // An icon that yields no pixmap comes back null instead of as a filled rectangle.
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

} // namespace

QPixmap KitIcons::tintedPixmap(const QString& path, const QColor& color, QSize size, qreal devicePixelRatio) {
    return tint(QIcon(path), color, size, devicePixelRatio);
}

QIcon KitIcons::tinted(const QString& path, const QColor& color, QSize size) {
    return recoloured(QIcon(path), color, size);
}

QIcon KitIcons::recoloured(const QIcon& source, const QColor& color, QSize size) {
    if (source.isNull())
        return {};
    QIcon icon;
    // Both 1x and 2x renderings go in, so the icon can pick the sharper one on high-density
    // screens.
    icon.addPixmap(tint(source, color, size, 1.0));
    icon.addPixmap(tint(source, color, size, 2.0));
    return icon;
}

QPixmap gradientChanger(const QPixmap& source) {
    if (source.isNull())
        return source;
    QPixmap out = source;
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The device-independent size makes the gradient span the full logical width on a 2x pixmap.
    const QSizeF size = out.deviceIndependentSize();
    QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), 0));
    gradient.setStops(AppColors::gradient());
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
    return out;
}
