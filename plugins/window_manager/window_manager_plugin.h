#pragma once

#include "plugin.h"

#include <QSize>

#include <qcoro/qcorotask.h>

#include <functional>

class WindowManagerPlugin : public Plugin {
public:
    virtual QCoro::Task<> ensureInitialized() = 0;
    // Calls `ready` once the window can be shown, after leaving full-screen, maximised or minimised
    // state and taking `size`.
    virtual void waitUntilReadyToShow(QSize size, std::function<void()> ready) = 0;
    virtual QCoro::Task<> show() = 0;
    virtual QCoro::Task<> focus() = 0;
    virtual QCoro::Task<> setMinimumSize(QSize size) = 0;
    virtual QCoro::Task<> setResizable(bool resizable) = 0;
    virtual QSize size() const = 0;
};
