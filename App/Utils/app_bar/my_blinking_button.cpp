#include "Utils/app_bar/my_blinking_button.h"

#include "Services/local_datas.h"
#include "Utils/app_designs.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace {

constexpr int kHalfPeriodMs = 1000;

} // namespace

MyBlinkingButton::MyBlinkingButton(const QString& label, const QColor& color, QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(label);
    setAlignment(Qt::AlignCenter);
    QFont font = LocalDatas::deviceFontStyle();
    font.setPixelSize(14);
    font.setBold(true);
    setFont(font);
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 14px; padding: 6px 14px; }")
                      .arg(AppDesigns::css(color)));
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
}

void MyBlinkingButton::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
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
        delete m_animationController.data();
    }
    if (auto* effect = static_cast<QGraphicsOpacityEffect*>(graphicsEffect()))
        effect->setOpacity(1.0);
}
