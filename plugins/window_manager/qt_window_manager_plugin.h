/*
 * Declares the Qt WindowManagerPlugin over one QWidget given at construction.
 */
#pragma once

#include "window_manager/window_manager_plugin.h"

#include <QPointer>
#include <QWidget>

// Drives the host's one main window.
class QtWindowManagerPlugin final : public WindowManagerPlugin {
public:
    explicit QtWindowManagerPlugin(QWidget* window);

    QCoro::Task<> ensureInitialized() override;
    void waitUntilReadyToShow(QSize size, std::function<void()> ready) override;
    QCoro::Task<> show() override;
    QCoro::Task<> focus() override;
    QCoro::Task<> setMinimumSize(QSize size) override;
    QCoro::Task<> setResizable(bool resizable) override;
    QSize size() const override;

private:
    // Guarded, so methods that use the window skip it once the widget is deleted.
    QPointer<QWidget> m_window;
    QSize m_minimum;
};
