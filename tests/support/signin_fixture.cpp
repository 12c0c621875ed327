/*
 * Sets up the protocol fixture over TLS with the given JSON timeout, then the sign-in actions, a
 * device-info service over the fake device, and the local store in the temporary folder.
 * Pending-upload runs are replaced by a hook that only increments a shared counter.
 */
#include "signin_fixture.h"

#include "Services/device_info_services.h"
#include "Services/offline_upload_run.h"
#include "Services/service_registry.h"
#include "stand_in_server.h"
#include "stand_in_signin_actions.h"

namespace test_support {

SigninFixture::SigninFixture(std::chrono::milliseconds jsonTimeout) {
    ProtocolFixture::Options options;
    options.tls = true;
    options.jsonTimeout = jsonTimeout;
    m_protocol = std::make_unique<ProtocolFixture>(options);
    installSigninServicesActions(m_protocol->server());
    serviceRegistry().registerSingleton(std::make_unique<DeviceInfoServices>(&m_device));
    m_keychain = registerOpenHiveServices(m_protocol->temporaryFolder());
    if (!m_keychain)
        qFatal("The local store did not open");
    // The hook holds its own copy of the shared counter, so the count it increments does not hang
    // on the fixture's members.
    std::shared_ptr<int> runs = m_uploadRuns;
    setOfflineUploadRunForTests([runs] { ++*runs; });
}

// The upload hook is cleared before the protocol fixture and its server are released.
SigninFixture::~SigninFixture() {
    setOfflineUploadRunForTests({});
    m_protocol.reset();
}

QStringList SigninFixture::actionsReceived() const {
    QStringList keys;
    for (const StandInRequest& request : m_protocol->server().requests())
        keys.append(StandInServer::keyOf(request));
    return keys;
}

} // namespace test_support
