#pragma once

#include "audio_session/audio_session_plugin.h"

#include <optional>

// PulseAudio has no session object: the nearest thing is the role every stream of the process
// announces, which the sound server uses to route and duck. Speech maps to the "phone" role.
class PulseAudioSession final : public AudioSession {
public:
    QCoro::Task<bool> configure(AudioSessionConfiguration configuration) override;
    std::optional<AudioSessionConfiguration> applied() const { return m_applied; }

private:
    std::optional<AudioSessionConfiguration> m_applied;
};

class PulseAudioSessionPlugin final : public AudioSessionPlugin {
public:
    std::shared_ptr<AudioSession> instance() override;

private:
    std::shared_ptr<PulseAudioSession> m_session = std::make_shared<PulseAudioSession>();
};
