#include "Utils/theme_follower.h"

#include "Bloc/theme/theme_bloc.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"
#include "Utils/theme_datas.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QStyle>
#include <QStyleFactory>

namespace {

constexpr std::chrono::milliseconds kThemeFade{200};

} // namespace

ThemeFollower::ThemeFollower(QWidget* window, QObject* parent)
    : QObject(parent)
    , m_window(window) {
    // Without this a style sheet freezes each widget's palette at its first polish, and a later
    // application palette never reaches it.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    if (serviceRegistry().isRegistered<ThemeBloc>())
        connect(&getIt<ThemeBloc>(), &ThemeBloc::stateChanged, this, [this] { apply(true); });
    apply(false);
}

void ThemeFollower::apply(bool animated) {
    const bool light = serviceRegistry().isRegistered<ThemeBloc>() ? getIt<ThemeBloc>().storedLight() : true;
    // A new ThemeDatas on every change, as the root view rebuilds.
    const ThemeDatas datas;
    const ThemeData& theme = datas.theme(!light);
    // The native macOS style ignores palettes; Fusion draws with ours. Once a sheet is set the
    // application's style is the sheet's wrapper around Fusion, which keeps it.
    if (qApp->styleSheet().isEmpty() &&
        QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QWidget* target = m_window;
    if (animated && target && target->isVisible() && !target->size().isEmpty()) {
        // The old look fades out over the new one.
        auto* shot = new QLabel(target);
        shot->setObjectName(QStringLiteral("themeFadeOverlay"));
        shot->setAttribute(Qt::WA_TransparentForMouseEvents);
        shot->setPixmap(target->grab());
        shot->setGeometry(target->rect());
        auto* effect = new QGraphicsOpacityEffect(shot);
        shot->setGraphicsEffect(effect);
        shot->show();
        shot->raise();
        auto* fade = new QPropertyAnimation(effect, "opacity", shot);
        fade->setDuration(static_cast<int>(Delays::scaled(kThemeFade).count()));
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        connect(fade, &QPropertyAnimation::finished, shot, &QObject::deleteLater);
        fade->start();
    }
    // On the application, not the window: menus, drop-down lists, dialogs and tool tips are windows of
    // their own and take only what the application carries. The sheet first: re-polishing puts back the
    // palette it found.
    qApp->setStyleSheet(theme.styleSheet);
    QApplication::setPalette(theme.palette);
    // Both themes set their text in the base face.
    QApplication::setFont(LocalDatas::deviceFontStyle());
    m_dark = theme.dark;
}
