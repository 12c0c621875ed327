#pragma once

#include "audio_player/audio_player_plugin.h"

// Not wired to the platform yet: reports itself unavailable.
class QtAudioPlayerPlugin final : public AudioPlayerPlugin {
public:
    bool isAvailable() const override { return false; }
};
