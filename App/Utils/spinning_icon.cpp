/*
 * Draws a gradient-tinted gear rotated about the widget's centre by an angle that a looping
 * animation moves from 0 to 360 degrees. Each animation step stores the angle and schedules a
 * repaint. Show and hide events start, resume or pause the animation, so the gear keeps its angle
 * across a hide.
 */
#include "Utils/spinning_icon.h"

#include "Utils/app_images.h"
#include "Utils/kit_icons.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kSize = 15;
constexpr int kTurnMs = 3000;

} // namespace

SpinningIcon::SpinningIcon(QWidget* parent)
    : QWidget(parent)
    , m_turn(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("spinningIcon"));
    setFixedSize(kSize, kSize);
    // The pixmap is made at device ratio 2.0 so it stays sharp when drawn rotated within the
    // 15-pixel square.
    m_gear = gradientChanger(QIcon(AppImages::settings).pixmap(QSize(kSize, kSize), 2.0));
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(kTurnMs);
    // A loop count of -1 repeats the turn without end.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toDouble();
        update();
    });
}

bool SpinningIcon::isSpinning() const {
    return m_turn->state() == QAbstractAnimation::Running;
}

QSize SpinningIcon::sizeHint() const {
    return {kSize, kSize};
}

void SpinningIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the centre before rotating makes the gear turn in place instead of
    // around its corner.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_angle);
    painter.drawPixmap(QRectF(-kSize / 2.0, -kSize / 2.0, kSize, kSize), m_gear, QRectF(m_gear.rect()));
}

void SpinningIcon::showEvent(QShowEvent* event) {
    // Turns only while it is on screen.
    if (m_turn->state() == QAbstractAnimation::Paused)
        m_turn->resume();
    else if (m_turn->state() == QAbstractAnimation::Stopped)
        m_turn->start();
    QWidget::showEvent(event);
}

void SpinningIcon::hideEvent(QHideEvent* event) {
    if (m_turn->state() == QAbstractAnimation::Running)
        m_turn->pause();
    QWidget::hideEvent(event);
}
