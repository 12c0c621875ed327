#pragma once

#include <QAudioFormat>

#include <qcoro/qcorotask.h>

// The process's low-latency output engine: set up once at start-up, not used by any screen.
class LowLatencyAudioEngine {
public:
    static LowLatencyAudioEngine& instance();

    bool isInitialized() const { return m_initialized; }
    QCoro::Task<> initialize();
    QAudioFormat outputFormat() const { return m_format; }

private:
    LowLatencyAudioEngine() = default;
    bool m_initialized = false;
    QAudioFormat m_format;
};
