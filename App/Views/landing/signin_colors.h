#pragma once

#include "Bloc/theme/theme_bloc.h"
#include "Services/service_registry.h"
#include "Utils/theme_datas.h"

#include <QColor>
#include <QString>

// The colours of the shown theme, for the sign-in screens' own drawing. Read from the stored theme
// choice, not from a widget's palette, which a style sheet above it may have reset.
struct SigninColors {
    static ThemeData theme() {
        const bool light = serviceRegistry().isRegistered<ThemeBloc>() ? getIt<ThemeBloc>().storedLight() : true;
        return ThemeDatas().theme(!light);
    }

    static QString css(const QColor& color) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alpha());
    }

    static QColor withAlpha(QColor color, double opacity) {
        color.setAlphaF(static_cast<float>(opacity));
        return color;
    }
};
