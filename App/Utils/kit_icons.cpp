#include "Utils/kit_icons.h"

#include "Utils/app_colors.h"

#include <QLinearGradient>
#include <QPainter>

QPixmap KitIcons::tintedPixmap(const QString& path, const QColor& color, QSize size, qreal devicePixelRatio) {
    QPixmap pixmap = QIcon(path).pixmap(size, devicePixelRatio);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

QIcon KitIcons::tinted(const QString& path, const QColor& color, QSize size) {
    QIcon icon;
    icon.addPixmap(tintedPixmap(path, color, size, 1.0));
    icon.addPixmap(tintedPixmap(path, color, size, 2.0));
    return icon;
}

QPixmap gradientChanger(const QPixmap& source) {
    if (source.isNull())
        return source;
    QPixmap out = source;
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    const QSizeF size = out.deviceIndependentSize();
    QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), 0));
    gradient.setStops(AppColors::gradient());
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
    return out;
}
