#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// One theme: the colours the screens read by role, the palette that carries them to the widgets and
// the application's style sheet.
//
// Palette roles: Window = page background, WindowText = the header / body text colour, Base = cards,
// dialogs and the app bar, AlternateBase = the light primary colour, Text = text on surfaces,
// Highlight = the primary colour, Shadow = the shadow colour.
struct ThemeData {
    bool dark = false;
    QColor primary;
    QColor lightPrimary;
    QColor secondaryHeader;
    QColor pageBackground;
    QColor shadow;
    QColor hover;
    QColor onSurface;
    QColor surface;
    QPalette palette;
    QString styleSheet;
};

class ThemeDatas {
public:
    ThemeDatas();

    const ThemeData& theme(bool dark) const { return dark ? darkTheme : lightTheme; }

    ThemeData lightTheme;
    ThemeData darkTheme;
};
