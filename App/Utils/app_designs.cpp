/*
 * Applies the shared field decorations by setting a dynamic property through AppStyle::setState,
 * which restyles the widget, and by setting the placeholder text. It also returns style sheet
 * bodies for the bordered and circular shapes, both edged in the semi-transparent primary colour.
 */
#include "Utils/app_designs.h"

#include "Utils/app_colors.h"
#include "Utils/app_style.h"
#include "Utils/text_extensions.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

void setHint(QWidget* field, const QString& hint) {
    // Only line edits, rich text edits and plain text edits take a hint; on any other widget the
    // hint is dropped.
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setPlaceholderText(hint);
    else if (auto* text = qobject_cast<QTextEdit*>(field))
        text->setPlaceholderText(hint);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->setPlaceholderText(hint);
}

// The outlines themselves are in the theme's sheet, selected by the "decoration" property. Style
// sheets draw outlines in whole pixels, so the thin 0.4 and 0.8 outlines are 1 px there.
void decorate(QWidget* field, const QString& kind, const QString& hint) {
    if (!field)
        return;
    AppStyle::setState(field, "decoration", kind);
    setHint(field, hint);
}

QString edge() {
    return AppStyle::css(ColorExtenstion::getOpacity(AppColors::primaryColor, 0.4));
}

} // namespace

QString AppDesigns::border() {
    return QStringLiteral("border: 1px solid %1; border-radius: 6px;").arg(edge());
}

QString AppDesigns::circleBorder(int diameter) {
    return QStringLiteral("border: 1px solid %1; border-radius: %2px; min-width: %3px; min-height: %3px;"
                          " max-width: %3px; max-height: %3px;")
        .arg(edge(), QString::number(diameter / 2), QString::number(diameter));
}

void AppDesigns::inputDec(QWidget* field, const QString& hintText) {
    decorate(field, QStringLiteral("input"), hintText);
}

void AppDesigns::webDec(QWidget* field, const QString& label) {
    decorate(field, QStringLiteral("web"), label);
}

void AppDesigns::templateDec(QWidget* field, const QString& hintText) {
    decorate(field, QStringLiteral("template"), hintText);
}

void AppDesigns::setError(QWidget* field, bool error) {
    // An unset property reads as false, so setError(false) on a fresh field changes nothing.
    if (field && field->property("error").toBool() != error)
        AppStyle::setState(field, "error", error);
}
