#pragma once

#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace test_support {

// Runs the event loop until the task completes or the time runs out; a timeout answers nothing (or
// false) instead of hanging the test.
template <class T>
std::optional<T> runTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    struct State {
        std::optional<T> value;
        bool done = false;
        QEventLoop loop;
    };
    auto state = std::make_shared<State>();
    auto continuation = task.then([state](T value) {
        state->value = std::move(value);
        state->done = true;
        state->loop.quit();
    });
    if (!state->done) {
        QTimer::singleShot(timeout, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (!state->done)
        qWarning("runTask: the task did not finish within %lld ms", static_cast<long long>(timeout.count()));
    return state->value;
}

inline bool runTask(QCoro::Task<> task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    struct State {
        bool done = false;
        QEventLoop loop;
    };
    auto state = std::make_shared<State>();
    auto continuation = task.then([state] {
        state->done = true;
        state->loop.quit();
    });
    if (!state->done) {
        QTimer::singleShot(timeout, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (!state->done)
        qWarning("runTask: the task did not finish within %lld ms", static_cast<long long>(timeout.count()));
    return state->done;
}

} // namespace test_support
