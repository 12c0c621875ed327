/*
 * Holds the last screen in a function-local static QPointer, so get() turns null once that widget
 * is destroyed.
 */
#include "Utils/current_screen.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& remembered() {
    static QPointer<QWidget> screen;
    return screen;
}

} // namespace

QWidget* CurrentScreen::get() {
    return remembered().data();
}

void CurrentScreen::set(QWidget* screen) {
    remembered() = screen;
}
