/*
 * Holds the app's colours as static QColor constants built from ARGB literals, whose top byte is
 * the alpha. They come in three groups: shared constants, a light set and a dark set whose member
 * names match, so code can use either theme's set the same way. The gradient helpers pair a colour
 * list with a stop list by index to give the fill for gradient surfaces. blueGreyAt builds the
 * semi-transparent blue-grey used for the light shadow.
 */
#pragma once

#include <QColor>
#include <QGradientStops>
#include <QList>

// The application's fixed colours (32-bit ARGB), the same in both themes.
struct AppColors {
    static inline const QColor primaryColor = QColor::fromRgba(0xFF8E53FD);
    static inline const QColor baseColor = QColor::fromRgba(0xFF8E53FD);
    static inline const QColor primaryHoverColor = QColor::fromRgba(0xFFFC7349);
    static inline const QColor whiteTextColor = Qt::white;
    static inline const QColor whiteIconColor = Qt::white;
    static inline const QColor greenIconColor = QColor::fromRgba(0xFF4CAF50);
    static inline const QColor errorTextColor = QColor::fromRgba(0xFFF44336);
    static inline const QColor greyColor = QColor::fromRgba(0xFF9E9E9E);

    // The main button's, the top banner's and the other gradient surfaces' fill, left to right.
    static QList<QColor> gradientAppColors() {
        // Three colours for three stops; gradient() reads both lists at the same index, so they
        // must keep the same length.
        return {QColor::fromRgba(0xFFF8565E), QColor::fromRgba(0xFFAC53CE), QColor::fromRgba(0xFF8E52FA)};
    }
    static QList<double> gradientStops() { return {0.2, 0.7, 0.9}; }
    // The two together, as a gradient takes them.
    static QGradientStops gradient() {
        const QList<QColor> colors = gradientAppColors();
        const QList<double> stops = gradientStops();
        QGradientStops out;
        // Traced through, the result is (0.2, first colour), (0.7, second), (0.9, third); below
        // 0.2 and above 0.9 the gradient continues the end colours.
        for (qsizetype i = 0; i < colors.size(); ++i)
            out.append({stops.at(i), colors.at(i)});
        return out;
    }
};

// Material's blue-grey, the light theme's shadow and both themes' hover tint (at 20%).
inline QColor blueGreyAt(double opacity) {
    QColor c = QColor::fromRgba(0xFF607D8B);
    // setAlphaF takes 0 to 1, so 0.2 gives an alpha of about 51 out of 255.
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

// Per-theme constants.
struct AppLightColors {
    static inline const QColor primaryColor = QColor::fromRgba(0xFF8E53FD);
    static inline const QColor baseColor = QColor::fromRgba(0xFF8E53FD);
    // The same purple as primaryColor with alpha 0x4D, about 30%, so the hover is a translucent
    // tint.
    static inline const QColor primaryHoverColor = QColor::fromRgba(0x4D8E53FD);
    static inline const QColor shadow = blueGreyAt(0.2);
    static inline const QColor primaryTextColor = QColor::fromRgba(0xFF060609);
    static inline const QColor textColor = QColor::fromRgba(0xDE000000);
    static inline const QColor webTextColor = QColor::fromRgba(0xDE000000);
    static inline const QColor backgroundColor = Qt::white;
    static inline const QColor buttonTextColor = Qt::white;
    static inline const QColor errorTextColor = QColor::fromRgba(0xFFF44336);
    static inline const QColor greyColor = QColor::fromRgba(0xFF9E9E9E);
};

struct AppDarkColors {
    static inline const QColor primaryColor = QColor::fromRgba(0xFF8E53FD);
    static inline const QColor baseColor = QColor::fromRgba(0xFF8E53FD);
    static inline const QColor primaryHoverColor = QColor::fromRgba(0x4D8E53FD);
    // The last gradient colour's RGB with alpha 0x33, about 20%.
    static inline const QColor shadow = QColor::fromRgba(0x338E52FA);
    static inline const QColor primaryTextColor = Qt::white;
    static inline const QColor textColor = QColor::fromRgba(0xDE000000);
    static inline const QColor webTextColor = QColor::fromRgba(0xFFCCCEEF);
    static inline const QColor backgroundColor = QColor::fromRgba(0xFF070710);
    static inline const QColor buttonTextColor = Qt::white;
    static inline const QColor errorTextColor = QColor::fromRgba(0xFFF44336);
    static inline const QColor greyColor = QColor::fromRgba(0xFF9E9E9E);
};
