/*
 * Paints a rounded bubble behind a padded child, at most 400 px wide. bubblePath builds the shape
 * from the widget's current size, and paintEvent fills it and then strokes a thin outline in the
 * second colour.
 */
#include "Utils/paint/custom_tooltip_container.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double kRadius = 15.0;
constexpr int kPadding = 10;
constexpr int kMaxWidth = 400;

} // namespace

CustomToolTipContainer::CustomToolTipContainer(QWidget* child, QColor fill, QColor outline, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_outline(outline) {
    setObjectName(QStringLiteral("toolTipContainer"));
    setMaximumWidth(kMaxWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    if (child)
        layout->addWidget(child);
}

QPainterPath CustomToolTipContainer::bubblePath(const QSizeF& size) {
    const double w = size.width();
    const double h = size.height();
    // The radius is capped at half the smaller side so opposite corners never overlap. A 20×12
    // bubble gets r = 6, not 15.
    const double r = std::min({kRadius, w / 2, h / 2});
    QPainterPath path;
    path.moveTo(r, 0);
    path.lineTo(w - r, 0);
    // Each corner is a quadratic curve with the corner point as control: close to a quarter
    // circle, but not exactly one.
    path.quadTo(w, 0, w, r);
    path.lineTo(w, h - r);
    path.quadTo(w, h, w - r, h);
    path.lineTo(r, h);
    path.quadTo(0, h, 0, h - r);
    path.lineTo(0, r);
    path.quadTo(0, 0, r, 0);
    path.closeSubpath();
    return path;
}

void CustomToolTipContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = bubblePath(QSizeF(size()));
    // Filled first, so the outline drawn next lies on top of the fill's antialiased edge.
    painter.fillPath(path, m_fill);
    painter.setPen(QPen(m_outline, 0.5));
    painter.drawPath(path);
}
