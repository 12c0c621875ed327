#include "home_services_fixture.h"

#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "store_memory_secure_store.h"

namespace test_support {

HomeServicesFixture::HomeServicesFixture()
    : HomeServicesFixture(ProtocolFixture::Options{}) {}

HomeServicesFixture::HomeServicesFixture(ProtocolFixture::Options options)
    : m_protocol(options) {
    installHomeServicesActions(m_protocol.server());
    // Tests move the notifications on themselves.
    home().setNotificationPeriod(std::chrono::milliseconds(0));
    m_protocol.setToken(QString::fromLatin1(kToken));
    getIt<LocalDatas>().isInternetOn = true;
    if (!registerOpenHiveServices(m_protocol.temporaryFolder()))
        qFatal("the local store does not open");
}

QJsonObject HomeServicesFixture::lastBody(const QString& action) {
    const std::optional<StandInRequest> request = m_protocol.server().lastRequestFor(action);
    return request ? request->json.toObject() : QJsonObject();
}

QStringList HomeServicesFixture::lastBodyKeys(const QString& action) {
    const std::optional<StandInRequest> request = m_protocol.server().lastRequestFor(action);
    return request ? request->jsonKeysInOrder() : QStringList();
}

QJsonObject rowNamed(const QJsonArray& rows, const QString& name) {
    for (const QJsonValue& row : rows) {
        if (row.toObject().value(QLatin1StringView("patient_name")).toString() == name)
            return row.toObject();
    }
    qFatal("no sample row named %s", qPrintable(name));
    return {};
}

} // namespace test_support
