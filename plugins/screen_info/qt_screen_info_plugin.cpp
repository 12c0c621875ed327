/*
 * Reports the primary screen's geometry, or an empty QRect when there is no screen.
 */
#include "screen_info/qt_screen_info_plugin.h"

#include <QGuiApplication>
#include <QScreen>

QRect QtScreenInfoPlugin::primaryScreenGeometry() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}
