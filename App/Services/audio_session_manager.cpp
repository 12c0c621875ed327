/*
 * Looks up the platform's audio-session plugin at start-up and, when one is available, puts its
 * session into a fixed speech configuration for recording and playback. A refused configuration is
 * logged rather than reported. speechConfiguration builds the settings; initialize keeps the
 * session in m_session, whose presence hasSession reports.
 */
#include "Services/audio_session_manager.h"

#include "Utils/logging.h"

#include "audio_session/audio_session_plugin.h"
#include "plugin_registry.h"

namespace {

constexpr int kAllowBluetooth = 4;
constexpr int kUsageVoiceCommunication = 2;
constexpr int kAudioFocusGain = 1;

} // namespace

AudioSessionManager::AudioSessionManager() = default;

AudioSessionManager::~AudioSessionManager() = default;

AudioSessionConfiguration AudioSessionManager::speechConfiguration() {
    AudioSessionConfiguration configuration;
    configuration.category = QStringLiteral("playAndRecord");
    configuration.categoryOptions = kAllowBluetooth;
    configuration.mode = QStringLiteral("spokenAudio");
    configuration.contentType = QStringLiteral("speech");
    configuration.flags = 0;
    configuration.usage = kUsageVoiceCommunication;
    configuration.focusGain = kAudioFocusGain;
    return configuration;
}

QCoro::Task<> AudioSessionManager::initialize() {
    AudioSessionPlugin* platform = pluginRegistry().get<AudioSessionPlugin>();
    // With no plugin, or an unavailable one, m_session stays null and initialize ends without
    // configuring anything.
    m_session = platform && platform->isAvailable() ? platform->instance() : nullptr;
    if (!m_session)
        co_return;
    if (!co_await m_session->configure(speechConfiguration()))
        toLog(QStringLiteral("The audio session refused the speech configuration"), QStringLiteral("audioSession"));
}
