/*
 * Scales fixed waits by one process-wide factor and lets tests swap the wall clock; both settings
 * live in file-level globals that are read on every call, so a change reaches only waits and
 * timers started afterwards.
 */
#include "Utils/delays.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>

namespace {

double g_scale = 1.0;
std::function<QDateTime()> g_now;

} // namespace

std::chrono::milliseconds Delays::scaled(std::chrono::milliseconds nominal) {
    if (g_scale == 1.0 || nominal.count() == 0)
        return nominal;
    // For example, 5000 ms at scale 0.001 rounds to 5 ms, while 300 ms rounds to 0 and is raised
    // to 1 ms.
    const auto ms = static_cast<long long>(std::llround(static_cast<double>(nominal.count()) * g_scale));
    return std::chrono::milliseconds(std::max(1LL, ms));
}

QCoro::Task<> Delays::wait(std::chrono::milliseconds nominal) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(scaled(nominal));
    co_await timer;
}

void Delays::setScale(double scale) {
    g_scale = scale;
}

double Delays::scale() {
    return g_scale;
}

QDateTime Clock::now() {
    return g_now ? g_now() : QDateTime::currentDateTime();
}

void Clock::setNowForTests(std::function<QDateTime()> now) {
    g_now = std::move(now);
}

void Clock::resetForTests() {
    g_now = nullptr;
}
