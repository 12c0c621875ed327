/*
 * Draws a label on a rounded pill of a fixed colour and pulses it by animating the opacity of a
 * graphics effect installed at construction. Showing the widget creates one endless animation.
 * Hiding it destroys that animation and restores full opacity, so a hidden marker holds no running
 * animation.
 */
#include "Utils/app_bar/my_blinking_button.h"

#include "Utils/app_style.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>

namespace {

constexpr int kHalfPeriodMs = 1000;
constexpr int kRadius = 14;
constexpr int kPaddingX = 14;
constexpr int kPaddingY = 6;

} // namespace

MyBlinkingButton::MyBlinkingButton(const QString& label, const QColor& color, QWidget* parent)
    : QLabel(parent)
    , m_color(color) {
    setTextFormat(Qt::PlainText);
    setText(label);
    setAlignment(Qt::AlignCenter);
    setProperty("role", QStringLiteral("onFill"));
    setFont(AppStyle::font(14, QFont::Bold));
    setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
    // showEvent and hideEvent cast graphicsEffect() back to this type, so this effect must stay
    // installed.
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
}

void MyBlinkingButton::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    }
    QLabel::paintEvent(event);
}

void MyBlinkingButton::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    // A second show without a hide keeps the running animation instead of starting another.
    if (m_animationController)
        return;
    auto* effect = static_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    auto* animation = new QPropertyAnimation(effect, "opacity", this);
    animation->setDuration(2 * kHalfPeriodMs);
    animation->setKeyValueAt(0.0, 0.0);
    animation->setKeyValueAt(0.5, 1.0);
    animation->setKeyValueAt(1.0, 0.0);
    animation->setLoopCount(-1);
    animation->start();
    m_animationController = animation;
}

void MyBlinkingButton::hideEvent(QHideEvent* event) {
    QLabel::hideEvent(event);
    if (m_animationController) {
        m_animationController->stop();
        // Deleting it clears the QPointer, which lets the next showEvent build a fresh animation.
        delete m_animationController.data();
    }
    if (auto* effect = static_cast<QGraphicsOpacityEffect*>(graphicsEffect()))
        effect->setOpacity(1.0);
}
