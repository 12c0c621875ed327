/*
 * A process-wide singleton holding the tracked window's size, which starts at the 1366×768 design
 * size. w() and h() return percentages of that size, and sp() scales a point size by the ratio of
 * (width + height) to the design's sum. track() watches a window's resizes and emits changed()
 * only when the size really changes.
 */
#include "Utils/screen_units.h"

#include <QEvent>
#include <QWidget>

namespace {

// The smallest window the application allows; sizes are designed against it.
constexpr double kDesignWidth = 1366.0;
constexpr double kDesignHeight = 768.0;

} // namespace

ScreenUnits::ScreenUnits()
    : m_size(static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight)) {}

ScreenUnits& ScreenUnits::instance() {
    static ScreenUnits units;
    return units;
}

double ScreenUnits::w(double percent) {
    return instance().m_size.width() * percent / 100.0;
}

double ScreenUnits::h(double percent) {
    return instance().m_size.height() * percent / 100.0;
}

double ScreenUnits::sp(double points) {
    const QSize size = instance().m_size;
    // At 1920×1080 the factor is 3000/2134 ≈ 1.406, so sp(18) ≈ 25.3.
    return points * (size.width() + size.height()) / (kDesignWidth + kDesignHeight);
}

void ScreenUnits::track(QWidget* window) {
    window->installEventFilter(this);
    setWindowSize(window->size());
}

void ScreenUnits::setWindowSize(QSize size) {
    // Ignores empty sizes, so a window not yet laid out keeps the last known size. An unchanged
    // size emits nothing.
    if (size.isEmpty() || size == m_size)
        return;
    m_size = size;
    emit changed();
}

bool ScreenUnits::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        setWindowSize(static_cast<QWidget*>(watched)->size());
    return QObject::eventFilter(watched, event);
}
