#pragma once

#include "plugin.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

// The platform's audio-session settings, in the terms of the platforms that have one.
struct AudioSessionConfiguration {
    QString category;        // e.g. "playAndRecord"
    int categoryOptions = 0; // bit mask; 4 allows Bluetooth input
    QString mode;            // e.g. "spokenAudio"
    QString contentType;     // audio attributes: "speech"
    int flags = 0;           // audio attributes' flags
    int usage = 0;           // 2 is voice communication
    int focusGain = 0;       // audio focus request; 1 is gain
};

class AudioSession {
public:
    virtual ~AudioSession() = default;
    // False when the platform refused the configuration.
    virtual QCoro::Task<bool> configure(AudioSessionConfiguration configuration) = 0;
};

class AudioSessionPlugin : public Plugin {
public:
    // The shared session, or nullptr when the platform has none.
    virtual std::shared_ptr<AudioSession> instance() = 0;
};
