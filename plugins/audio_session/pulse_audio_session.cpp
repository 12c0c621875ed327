#include "audio_session/pulse_audio_session.h"

#include <QByteArray>
#include <QtGlobal>

QCoro::Task<bool> PulseAudioSession::configure(AudioSessionConfiguration configuration) {
    // libpulse reads the stream properties from the environment when a stream is created, so this must
    // happen before the first recorder or player opens a stream.
    const QByteArray role = configuration.contentType == QLatin1String("speech") ? "phone" : "music";
    qputenv("PULSE_PROP", "media.role=" + role);
    m_applied = configuration;
    co_return true;
}

std::shared_ptr<AudioSession> PulseAudioSessionPlugin::instance() {
    return m_session;
}
