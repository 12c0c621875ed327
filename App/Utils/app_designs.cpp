#include "Utils/app_designs.h"

#include "Utils/app_colors.h"

#include <QColor>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QWidget>

namespace {

QColor faded(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

void setHint(QWidget* field, const QString& hint) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setPlaceholderText(hint);
    else if (auto* text = qobject_cast<QTextEdit*>(field))
        text->setPlaceholderText(hint);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->setPlaceholderText(hint);
}

// Style sheets draw outlines in whole pixels, so the thin 0.4 and 0.8 outlines become 1 px.
QString outlineSheet(int radius, const QColor& rest, const QColor& active) {
    const QString width = QStringLiteral("1px");
    const QString error = AppDesigns::css(AppColors::errorTextColor);
    return QStringLiteral("* { border: %2 solid %3; border-radius: %1px; }"
                          "*:focus { border-color: %4; }"
                          "*:disabled { border-color: transparent; }"
                          "*[error=\"true\"], *[error=\"true\"]:focus { border-color: %5; }")
        .arg(QString::number(radius), width, AppDesigns::css(rest), AppDesigns::css(active), error);
}

} // namespace

QString AppDesigns::css(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QString AppDesigns::border() {
    return QStringLiteral("border: 1px solid %1; border-radius: 6px;").arg(css(faded(AppColors::primaryColor, 0.4)));
}

QString AppDesigns::circleBorder(int diameter) {
    return QStringLiteral("border: 1px solid %1; border-radius: %2px; min-width: %3px; min-height: %3px;"
                          " max-width: %3px; max-height: %3px;")
        .arg(css(faded(AppColors::primaryColor, 0.4)), QString::number(diameter / 2), QString::number(diameter));
}

void AppDesigns::inputDec(QWidget* field, const QString& hintText) {
    if (!field)
        return;
    field->setStyleSheet(outlineSheet(8, AppColors::primaryColor, AppColors::primaryColor));
    setHint(field, hintText);
}

void AppDesigns::webDec(QWidget* field, const QString& label) {
    if (!field)
        return;
    field->setStyleSheet(outlineSheet(5, AppColors::primaryColor, AppColors::primaryColor));
    setHint(field, label);
}

void AppDesigns::templateDec(QWidget* field, const QString& hintText) {
    if (!field)
        return;
    field->setStyleSheet(outlineSheet(8, AppColors::primaryColor, AppColors::primaryColor));
    setHint(field, hintText);
}

void AppDesigns::setError(QWidget* field, bool error) {
    if (!field || field->property("error").toBool() == error)
        return;
    field->setProperty("error", error);
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}
