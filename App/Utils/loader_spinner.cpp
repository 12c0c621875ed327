/*
 * A busy indicator: an endless animation steps an angle from 0 to 360 once per second, each step
 * stores it and repaints, and the paint draws a three-quarter arc turned by that angle.
 */
#include "Utils/loader_spinner.h"

#include "Utils/app_colors.h"

#include <QPainter>
#include <QVariantAnimation>

LoaderSpinner::LoaderSpinner(int size, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(size, size);
    auto* turn = new QVariantAnimation(this);
    turn->setStartValue(0);
    turn->setEndValue(360);
    turn->setDuration(1000);
    turn->setLoopCount(-1);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
        m_angle = angle.toInt();
        update();
    });
    turn->start();
}

void LoaderSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::primaryColor, 6, Qt::SolidLine, Qt::RoundCap));
    // Arc angles are in sixteenths of a degree, and the 6-pixel inset keeps the 6-pixel pen inside
    // the square.
    painter.drawArc(QRectF(rect()).adjusted(6, 6, -6, -6), -m_angle * 16, 270 * 16);
}
