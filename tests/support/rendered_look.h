#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace test_support {

// Relative luminance of a colour as WCAG defines it: 0 for black, 1 for white.
inline double luminance(const QColor& color) {
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// WCAG contrast ratio, from 1 (the same) to 21 (black on white).
inline double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a rendered area shows: its commonest colour (the background) and the colour that stands out
// most from it (the text or the picture drawn on it).
struct RenderedLook {
    QColor background;
    QColor ink;
    double contrast() const { return test_support::contrast(background, ink); }
    bool dark() const { return luminance(background) < 0.1; }
};

inline RenderedLook lookOf(const QImage& image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    RenderedLook look;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            look.background = QColor::fromRgb(it.key());
        }
    }
    look.ink = look.background;
    double farthest = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor color = QColor::fromRgb(it.key());
        const double ratio = test_support::contrast(look.background, color);
        if (ratio > farthest) {
            farthest = ratio;
            look.ink = color;
        }
    }
    return look;
}

// The widget as its window draws it, backgrounds of the widgets behind it included.
inline QImage shownImage(QWidget* widget) {
    QWidget* window = widget->window();
    const QImage whole = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = whole.devicePixelRatio();
    const QRect area(widget->mapTo(window, QPoint(0, 0)) * ratio, widget->size() * ratio);
    return whole.copy(area);
}

inline RenderedLook shownLook(QWidget* widget) {
    return lookOf(shownImage(widget));
}

} // namespace test_support
