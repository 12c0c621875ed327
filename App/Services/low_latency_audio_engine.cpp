#include "Services/low_latency_audio_engine.h"

#include <QAudioDevice>
#include <QMediaDevices>

LowLatencyAudioEngine& LowLatencyAudioEngine::instance() {
    static LowLatencyAudioEngine engine;
    return engine;
}

QCoro::Task<> LowLatencyAudioEngine::initialize() {
    if (m_initialized)
        co_return;
    // The device's own format needs no resampling, which is what keeps latency low.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    m_format = device.isNull() ? QAudioFormat() : device.preferredFormat();
    m_initialized = true;
}
