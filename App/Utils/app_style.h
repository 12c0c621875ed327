#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

#include <functional>

class QLabel;
class QWidget;

// The one place where code meets the theme's style sheet: colours as the sheet writes them, the base
// face at a size, labels that the sheet styles by role, and state flags that restyle a shown widget.
class AppStyle {
public:
    // A colour as a style sheet value, alpha included.
    static QString css(const QColor& color);
    // The base text style at `pixelSize`.
    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

    // A plain-text label; `role` selects its colours in the sheet (`QLabel[role="..."]`).
    static QLabel* label(const QString& text, const QString& objectName, QWidget* parent = nullptr,
                         const QString& role = {});
    // Sets a property that the sheet selects on and restyles the widget when it changed.
    static void setState(QWidget* widget, const char* name, const QVariant& value);
    static void setRole(QWidget* widget, const QString& role) { setState(widget, "role", role); }

    // Runs `apply` now and again whenever the widget's palette changes (a theme switch), for what a
    // style sheet cannot carry: tinted pictures and graphics effects.
    static void followPalette(QWidget* widget, std::function<void()> apply);
};
