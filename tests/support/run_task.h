#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <source_location>

namespace test_support {

namespace detail {

// Runs the event loop until `done` is set or the time runs out; a time-out fails the running test at the
// caller's line, so a hung coroutine is a failure with its place named rather than an empty answer.
template <class State>
bool runUntilDone(const std::shared_ptr<State>& state, std::chrono::milliseconds timeout,
                  const std::source_location& caller) {
    if (!state->done) {
        QTimer::singleShot(timeout, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (!state->done) {
        const QByteArray message =
            "runTask: the task did not finish within " + QByteArray::number(qint64(timeout.count())) + " ms";
        QTest::qFail(message.constData(), caller.file_name(), static_cast<int>(caller.line()));
    }
    return state->done;
}

} // namespace detail

// The task's value, or nothing after a time-out, which has then failed the test already; callers still check
// the answer before using it (QVERIFY, QCOMPARE against an optional) so that the test function stops there.
template <class T>
std::optional<T> runTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10),
                         std::source_location caller = std::source_location::current()) {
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
    detail::runUntilDone(state, timeout, caller);
    return state->value;
}

// True once the task finished; false after a time-out, which has then failed the test already.
inline bool runTask(QCoro::Task<> task, std::chrono::milliseconds timeout = std::chrono::seconds(10),
                    std::source_location caller = std::source_location::current()) {
    struct State {
        bool done = false;
        QEventLoop loop;
    };
    auto state = std::make_shared<State>();
    auto continuation = task.then([state] {
        state->done = true;
        state->loop.quit();
    });
    return detail::runUntilDone(state, timeout, caller);
}

} // namespace test_support
