#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

class AudioSession;
struct AudioSessionConfiguration;

// Puts the platform audio session into its speech configuration once, at start-up.
class AudioSessionManager {
public:
    AudioSessionManager();
    ~AudioSessionManager();

    // Never fails: without a session nothing is configured, and a refused configuration is ignored.
    QCoro::Task<> initialize();

    static AudioSessionConfiguration speechConfiguration();
    bool hasSession() const { return m_session != nullptr; }

private:
    std::shared_ptr<AudioSession> m_session;
};
