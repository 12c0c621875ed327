/*
 * Draws a push button as a rounded rectangle filled with the app gradient over a layered soft
 * shadow, with a child widget (a white label by default) centred in a layout. The layout's margins
 * add the shadow band to the padding, and the size hints come from that layout so the button wraps
 * its child. paintEvent insets the box by the same band before it draws shadow, gradient and a
 * pressed or hover overlay.
 */
#include "Utils/gradient_button.h"

#include "Utils/app_colors.h"
#include "Utils/app_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kRadius = 4;
// Room for the shadow (blur 5, spread 1) around the box.
constexpr int kShadow = 6;

QLabel* whiteLabel(const QString& text) {
    QLabel* label = AppStyle::label(text, QStringLiteral("gradientButtonLabel"), nullptr, QStringLiteral("onFill"));
    label->setFont(AppStyle::font(16, QFont::Medium));
    return label;
}

} // namespace

GradientButton::GradientButton(QWidget* child, std::function<void()> onPressed, std::optional<QMargins> padding,
                               QWidget* parent)
    : QPushButton(parent)
    , m_child(child) {
    setObjectName(QStringLiteral("gradientButton"));
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    auto* layout = new QHBoxLayout(this);
    const QMargins inner = padding.value_or(QMargins(16, 8, 16, 8));
    // With the default padding the child sits 22 px in from the left and 14 px from the top: 16
    // and 8 plus the 6 px band.
    layout->setContentsMargins(inner + QMargins(kShadow, kShadow, kShadow, kShadow));
    if (m_child) {
        // Clicks on the child are the button's.
        m_child->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_child, 0, Qt::AlignCenter);
        // The text is drawn by the child, so a screen reader gets it from here.
        if (auto* label = qobject_cast<QLabel*>(m_child))
            setAccessibleName(label->text().trimmed());
    }
    // An empty action disables the button, which also stops clicks and the hover lightening.
    setEnabled(static_cast<bool>(onPressed));
    if (onPressed)
        connect(this, &QPushButton::clicked, this, [onPressed] { onPressed(); });
}

GradientButton::GradientButton(const QString& text, std::function<void()> onPressed, QWidget* parent)
    : GradientButton(whiteLabel(text), std::move(onPressed), std::nullopt, parent) {}

void GradientButton::setLabel(const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(m_child))
        label->setText(text);
    setAccessibleName(text.trimmed());
}

QSize GradientButton::sizeHint() const {
    return layout() ? layout()->sizeHint() : QPushButton::sizeHint();
}

QSize GradientButton::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
}

void GradientButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    const QColor shadow = palette().color(QPalette::Shadow);
    // Six layers, each smaller and darker than the last: i = 6 grows the box 5 px sideways, 4 px
    // up and 6 px down at a sixth of a quarter of the shadow alpha, and i = 1 is the box moved 1
    // px down at a quarter. Overlaps deepen the shade near the box, heavier along the lower edge.
    for (int i = kShadow; i > 0; --i) {
        QColor layer = shadow;
        layer.setAlphaF(shadow.alphaF() * 0.25f * static_cast<float>(kShadow - i + 1) / kShadow);
        QPainterPath path;
        path.addRoundedRect(box.adjusted(-i + 1, -i + 2, i - 1, i), kRadius + i, kRadius + i);
        painter.fillPath(path, layer);
    }
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    QLinearGradient gradient(box.topLeft(), box.topRight());
    gradient.setStops(AppColors::gradient());
    painter.fillPath(path, gradient);
    // Pressed and hovered states darken or lighten the gradient a little, as a raised button does.
    if (isDown())
        painter.fillPath(path, QColor(0, 0, 0, 40));
    else if (underMouse() && isEnabled())
        painter.fillPath(path, QColor(255, 255, 255, 25));
}
