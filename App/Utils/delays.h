#pragma once

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

// Every fixed wait and poll period goes through here, so tests can shrink time instead of sleeping.
class Delays {
public:
    // The period a timer or wait really uses: the nominal one times the current scale, at least 1 ms
    // when the scale is not zero.
    static std::chrono::milliseconds scaled(std::chrono::milliseconds nominal);

    // Suspends the caller for the scaled period without blocking the event loop.
    static QCoro::Task<> wait(std::chrono::milliseconds nominal);

    // 1.0 in the application; tests set e.g. 0.001 so that a 5 s poll ticks every 5 ms.
    static void setScale(double scale);
    static double scale();
};

// The wall clock, replaceable in tests.
class Clock {
public:
    static QDateTime now();
    static void setNowForTests(std::function<QDateTime()> now);
    static void resetForTests();
};
