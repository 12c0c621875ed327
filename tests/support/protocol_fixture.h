#pragma once

#include "app_fixture.h"
#include "recording_user_messages.h"
#include "stand_in_server.h"

#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <memory>

namespace test_support {

// A clean process with the protocol's services registered (DioServices, LocalDatas, ApiServices), a
// recorder for what they tell the user, a stand-in server in-process on port 0 that the build settings
// point at, a temporary folder of the test's own and a window for the code under test to draw on.
class ProtocolFixture {
public:
    struct Options {
        bool tls = false;
        // Transfer time-outs short enough for a test to wait them out.
        std::chrono::milliseconds jsonTimeout{2000};
        std::chrono::milliseconds transferTimeout{2000};
    };

    ProtocolFixture();
    explicit ProtocolFixture(Options options);
    ~ProtocolFixture();

    StandInServer& server() { return *m_server; }
    QWidget& window() { return m_window; }
    QString temporaryFolder() const { return m_temporary.path(); }
    QString root() const { return m_app->root(); }

    // Points the API server address at a loopback port where nothing listens.
    void pointAtClosedPort();
    // Points the build settings' extra CA file somewhere (empty for none).
    void setExtraCaFile(const QString& path);
    // Sets the session token; nothing for none.
    void setToken(const std::optional<QString>& token);
    // Everything the services told the user so far, by kind.
    const RecordingUserMessages& messages() const { return *m_messages; }

private:
    QWidget m_window;
    std::unique_ptr<AppFixture> m_app;
    QTemporaryDir m_temporary;
    QTemporaryDir m_tlsFolder;
    std::unique_ptr<StandInServer> m_server;
    RecordingUserMessages* m_messages = nullptr;
};

} // namespace test_support
