#pragma once

#include "audio_recorder/audio_recorder_plugin.h"

// Not wired to the platform yet: reports itself unavailable.
class QtAudioRecorderPlugin final : public AudioRecorderPlugin {
public:
    bool isAvailable() const override { return false; }
};
