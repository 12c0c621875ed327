/*
 * Supplies the onboarding pages' shared widgets: a label that paints its text with a two-stop
 * gradient, a chip that puts a styled label inside the cursor-animated container, and factories
 * for styled buttons and word-wrapped labels.
 */
#include "Views/pc_sign_up/onboarding_widgets.h"

#include "Utils/app_colors.h"
#include "Utils/app_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace {

// The gradient's starting colour; it ends at AppColors::primaryColor.
const QColor kPink = QColor::fromRgba(0xFFF8565E);

} // namespace

GradientText::GradientText(const QString& text, const QString& objectName, QWidget* parent, bool diagonal)
    : QLabel(text, parent)
    , m_diagonal(diagonal) {
    setObjectName(objectName);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

// Replaces QLabel's own painting: the pen is a 1 pixel brush of the gradient across the contents
// rect, either horizontal or, when diagonal, from corner to corner, and the text keeps the label's
// alignment and wrapping.
void GradientText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area = contentsRect();
    QLinearGradient gradient(area.topLeft(), m_diagonal ? area.bottomRight() : area.topRight());
    gradient.setColorAt(0, kPink);
    gradient.setColorAt(1, AppColors::primaryColor);
    painter.setPen(QPen(QBrush(gradient), 1));
    painter.setFont(font());
    painter.drawText(area, static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0), text());
}

GradientChip::GradientChip(const QString& text, QWidget* parent)
    : CustomCursorAnimatorWidget(
          AppStyle::label(text, QStringLiteral("gradientChipLabel"), nullptr, QStringLiteral("gradientChip")), -10,
          parent)
    , m_text(text) {
    setObjectName(QStringLiteral("gradientChip"));
}

// Sets the dynamic role property, the cursor and a 40 pixel minimum height; the parent, when
// given, owns the button.
QPushButton* onboardingButton(const QString& text, const QString& objectName, const QString& role, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("role", role);
    button->setFont(AppStyle::font(14, QFont::Medium));
    button->setMinimumHeight(40);
    return button;
}

QLabel* onboardingLabel(const QString& text, const QString& objectName, int pixelSize, QFont::Weight weight,
                        QWidget* parent) {
    QLabel* label = AppStyle::label(text, objectName, parent);
    label->setFont(AppStyle::font(pixelSize, weight));
    label->setWordWrap(true);
    return label;
}
