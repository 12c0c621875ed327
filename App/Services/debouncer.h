#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// Runs an action once after a quiet period; a new call replaces the action that is waiting. Lives as long
// as the screen that made it, which cancels it when it goes.
class Debouncer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Debouncer)
public:
    explicit Debouncer(std::chrono::milliseconds delay, QObject* parent = nullptr);
    ~Debouncer() override;

    std::chrono::milliseconds delay() const { return m_delay; }
    bool isPending() const { return m_pendingTimer.isActive(); }

    // Drops the waiting action, if any, and schedules `action` one delay from now.
    void call(std::function<void()> action);
    // Drops the waiting action, if any; it does not run.
    void cancel();

private:
    void fire();

    std::chrono::milliseconds m_delay;
    QTimer m_pendingTimer{this};
    std::function<void()> m_action;
};
