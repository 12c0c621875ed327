/*
 * Each source gets a QTimer at the scaled period, unless tests switched to manual mode first; then
 * no timer exists, isRunning() stays false and only tick() emits ticked.
 */
#include "Utils/tick_source.h"

#include "Utils/delays.h"

#include <QTimer>

namespace {

bool g_manual = false;

} // namespace

TickSource::TickSource(std::chrono::milliseconds period, QObject* parent)
    : QObject(parent) {
    if (g_manual)
        return;
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &TickSource::tick);
    m_timer->start(Delays::scaled(period));
}

TickSource::~TickSource() = default;

void TickSource::tick() {
    emit ticked();
}

bool TickSource::isRunning() const {
    return m_timer && m_timer->isActive();
}

void TickSource::setManualForTests(bool manual) {
    g_manual = manual;
}
