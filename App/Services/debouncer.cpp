#include "Services/debouncer.h"

#include "Utils/delays.h"

Debouncer::Debouncer(std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent)
    , m_delay(delay) {
    m_pendingTimer.setSingleShot(true);
    connect(&m_pendingTimer, &QTimer::timeout, this, &Debouncer::fire);
}

Debouncer::~Debouncer() = default;

void Debouncer::call(std::function<void()> action) {
    m_pendingTimer.stop();
    m_action = std::move(action);
    m_pendingTimer.start(Delays::scaled(m_delay));
}

void Debouncer::cancel() {
    m_pendingTimer.stop();
    m_action = nullptr;
}

void Debouncer::fire() {
    // Taken out first: the action may call or cancel this debouncer, or delete the screen that owns it.
    std::function<void()> action = std::move(m_action);
    m_action = nullptr;
    if (action)
        action();
}
