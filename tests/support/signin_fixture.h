#pragma once

#include "kit_fakes.h"
#include "protocol_fixture.h"
#include "store_memory_secure_store.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class StandInServer;

namespace test_support {

// The protocol fixture over HTTPS with the sign-in road's stand-in actions, an opened local store over an
// in-memory keychain, a device with a known identity, and pending-upload runs counted instead of started.
class SigninFixture {
public:
    static constexpr const char* kDeviceId = "test-device-7f3a";

    explicit SigninFixture(std::chrono::milliseconds jsonTimeout = std::chrono::milliseconds(2000));
    ~SigninFixture();

    StandInServer& server() { return m_protocol->server(); }
    ProtocolFixture& protocol() { return *m_protocol; }
    std::shared_ptr<MemorySecureStore::State> keychain() const { return m_keychain; }
    int uploadRunsStarted() const { return *m_uploadRuns; }

    // Server actions in the order they arrived, with the web site's root shown as "/".
    QStringList actionsReceived() const;
    // What the services told the user: refusals and banners.
    // Refusals and transient messages: both reach the user as a snack bar.
    QStringList snacks() const { return m_protocol->messages().refusals + m_protocol->messages().transients; }
    QStringList banners() const { return m_protocol->messages().banners; }

private:
    FakeDeviceInfo m_device{QString::fromLatin1(kDeviceId)};
    std::unique_ptr<ProtocolFixture> m_protocol;
    std::shared_ptr<MemorySecureStore::State> m_keychain;
    std::shared_ptr<int> m_uploadRuns = std::make_shared<int>(0);
};

} // namespace test_support
