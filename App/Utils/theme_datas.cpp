#include "Utils/theme_datas.h"

#include "Utils/app_colors.h"

namespace {

QString css(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

QPalette paletteOf(const ThemeData& t) {
    QPalette p;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, t.pageBackground);
        p.setColor(group, QPalette::WindowText, t.secondaryHeader);
        p.setColor(group, QPalette::Base, t.surface);
        p.setColor(group, QPalette::AlternateBase, t.lightPrimary);
        p.setColor(group, QPalette::Text, t.onSurface);
        p.setColor(group, QPalette::Button, t.surface);
        p.setColor(group, QPalette::ButtonText, t.onSurface);
        p.setColor(group, QPalette::Highlight, t.primary);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::Shadow, t.shadow);
        p.setColor(group, QPalette::ToolTipBase, t.surface);
        p.setColor(group, QPalette::ToolTipText, t.onSurface);
        p.setColor(group, QPalette::PlaceholderText, withAlpha(t.secondaryHeader, 0.5));
        p.setColor(group, QPalette::Link, t.primary);
    }
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, withAlpha(t.onSurface, 0.38));
    return p;
}

// Rounded outlines in the primary colour (red in error, marked by the "error" property), a primary tint
// on hover, and filled primary buttons.
QString styleSheetOf(const ThemeData& t) {
    QString sheet =
        QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QComboBox {"
                       " border: 1px solid %1; border-radius: 8px; padding: 6px 8px;"
                       " background: %2; color: %3; }"
                       "QLineEdit:hover, QTextEdit:hover, QPlainTextEdit:hover, QComboBox:hover { background: %4; }"
                       "QLineEdit[error=\"true\"], QTextEdit[error=\"true\"], QPlainTextEdit[error=\"true\"],"
                       " QComboBox[error=\"true\"] { border-color: %5; }"
                       "QLabel[role=\"fieldError\"] { color: %5; }"
                       "QPushButton[elevated=\"true\"] { background: %1; color: white; border: none;"
                       " border-radius: 20px; padding: 8px 16px; }"
                       "QMenu { background: %2; color: %3; }"
                       "QMenu::item:selected { background: %4; }"
                       "QToolTip { background: %2; color: %3; border: 1px solid %6; }")
            .arg(css(t.primary), css(t.surface), css(t.onSurface), css(withAlpha(t.primary, 0.1)),
                 css(AppColors::errorTextColor), css(withAlpha(t.primary, 0.4)));
    return sheet;
}

ThemeData build(bool dark) {
    ThemeData t;
    t.dark = dark;
    t.primary = AppColors::primaryColor;
    t.lightPrimary = dark ? QColor::fromRgba(0xFF070710) : QColor::fromRgba(0xFFF7F1FC);
    t.secondaryHeader = dark ? QColor(Qt::white) : QColor::fromRgba(0xFF060609);
    t.pageBackground = dark ? QColor::fromRgba(0xFF070710) : QColor::fromRgba(0xFFF5F5F5);
    t.shadow = dark ? AppDarkColors::shadow : AppLightColors::shadow;
    t.hover = blueGreyAt(0.2);
    t.onSurface = dark ? QColor::fromRgba(0xFFCCCEEF) : QColor::fromRgba(0xDE000000);
    t.surface = dark ? QColor::fromRgba(0xFF070710) : QColor(Qt::white);
    t.palette = paletteOf(t);
    t.styleSheet = styleSheetOf(t);
    return t;
}

} // namespace

ThemeDatas::ThemeDatas()
    : lightTheme(build(false))
    , darkTheme(build(true)) {}
