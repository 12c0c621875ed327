/*
 * Wraps a child in a card whose vertical position and shadow blur both follow one animated
 * progress value, from 0 at rest to 1 while hovered. Enter and leave events flip the hover state,
 * and each flip restarts the animation from the current progress toward the new end. Every
 * animated value updates the blur and places the card again, as does every resize. The widget
 * keeps a margin on all sides so that the lifted card and its widest shadow stay inside its own
 * bounds.
 */
#include "Utils/custom_cursor_animator_widget.h"

#include "Utils/app_colors.h"
#include "Utils/delays.h"

#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int kRadius = 20;
constexpr double kRestingElevation = 10;
constexpr double kHoverElevation = 14;
constexpr std::chrono::milliseconds kDuration{200};

} // namespace

CustomCursorAnimatorWidget::CustomCursorAnimatorWidget(QWidget* child, int lift, QWidget* parent)
    : QWidget(parent)
    , m_lift(lift)
    , m_card(new QWidget(this))
    , m_shadow(new QGraphicsDropShadowEffect(m_card))
    , m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("cursorAnimator"));
    m_card->setObjectName(QStringLiteral("cursorAnimatorCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(kRadius / 2, kRadius / 2, kRadius / 2, kRadius / 2);
    if (child)
        layout->addWidget(child);
    m_shadow->setColor(AppColors::primaryColor);
    m_shadow->setOffset(0, 2);
    // The blur radius is twice the elevation: 2 * 10 = 20 at rest, and the animated formula below
    // reaches 2 * 14 = 28 at progress 1.
    m_shadow->setBlurRadius(kRestingElevation * 2);
    m_card->setGraphicsEffect(m_shadow);

    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        m_shadow->setBlurRadius(2 * (kRestingElevation + (kHoverElevation - kRestingElevation) * m_progress));
        place();
    });
    setMouseTracking(true);
}

QSize CustomCursorAnimatorWidget::sizeHint() const {
    return m_card->sizeHint() + QSize(2 * margin(), 2 * margin());
}

QSize CustomCursorAnimatorWidget::minimumSizeHint() const {
    return m_card->minimumSizeHint() + QSize(2 * margin(), 2 * margin());
}

void CustomCursorAnimatorWidget::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

void CustomCursorAnimatorWidget::leaveEvent(QEvent* event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}

void CustomCursorAnimatorWidget::resizeEvent(QResizeEvent* event) {
    place();
    QWidget::resizeEvent(event);
}

void CustomCursorAnimatorWidget::setHovered(bool hovered) {
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    // The animation starts from the current progress, not from 0 or 1, so leaving halfway through
    // a lift reverses from where the card is instead of jumping.
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(hovered ? 1.0 : 0.0);
    m_animation->setDuration(static_cast<int>(Delays::scaled(kDuration).count()));
    m_animation->start();
}

void CustomCursorAnimatorWidget::place() {
    const int m = margin();
    // With the default lift of -10 the margin is 10 + 14 = 24; at full hover the offset is -10, so
    // the card's top sits at 14, still inside the widget.
    m_card->setGeometry(m, m + static_cast<int>(std::lround(offset())), width() - 2 * m, height() - 2 * m);
}

int CustomCursorAnimatorWidget::margin() const {
    // Room for the lift and for the shadow at its highest.
    return std::abs(m_lift) + static_cast<int>(kHoverElevation);
}
