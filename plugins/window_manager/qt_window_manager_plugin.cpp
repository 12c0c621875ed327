/*
 * Drives one QWidget for the window-manager interface. The coroutine methods act at once and
 * contain no suspension point, while waitUntilReadyToShow defers its work to the event loop.
 */
#include "window_manager/qt_window_manager_plugin.h"

#include <QTimer>

QtWindowManagerPlugin::QtWindowManagerPlugin(QWidget* window)
    : m_window(window) {}

QCoro::Task<> QtWindowManagerPlugin::ensureInitialized() {
    co_return;
}

// Example: a maximised, active window keeps only its active bit, then takes `size`; `ready` runs
// only if the window still exists when the timer fires.
void QtWindowManagerPlugin::waitUntilReadyToShow(QSize size, std::function<void()> ready) {
    // Deferred to the event loop like a platform callback, so start-up goes on meanwhile.
    QTimer::singleShot(0, m_window, [window = m_window, size, ready = std::move(ready)] {
        if (!window)
            return;
        window->setWindowState(window->windowState() &
                               ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
        window->resize(size);
        ready();
    });
}

QCoro::Task<> QtWindowManagerPlugin::show() {
    if (m_window)
        m_window->show();
    co_return;
}

QCoro::Task<> QtWindowManagerPlugin::focus() {
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
    co_return;
}

QCoro::Task<> QtWindowManagerPlugin::setMinimumSize(QSize size) {
    m_minimum = size;
    if (m_window)
        m_window->setMinimumSize(size);
    co_return;
}

// Not resizable pins both minimum and maximum to the present size; resizable lifts only the
// maximum.
QCoro::Task<> QtWindowManagerPlugin::setResizable(bool resizable) {
    if (m_window) {
        if (resizable)
            m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        else
            m_window->setFixedSize(m_window->size());
    }
    co_return;
}

QSize QtWindowManagerPlugin::size() const {
    return m_window ? m_window->size() : QSize();
}
