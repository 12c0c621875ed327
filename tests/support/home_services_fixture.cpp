#include "home_services_fixture.h"

#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"
#include "stand_in_visit_actions.h"
#include "store_memory_secure_store.h"

namespace test_support {

namespace {

// Not the day the suite runs: a screen that read the machine's date instead of the clock would show it.
const QDateTime kNow(QDate(2025, 3, 12), QTime(10, 30));

} // namespace

HomeServicesFixture::HomeServicesFixture()
    : HomeServicesFixture(ProtocolFixture::Options{}) {}

HomeServicesFixture::HomeServicesFixture(ProtocolFixture::Options options)
    : m_protocol(options) {
    Clock::setNowForTests([] { return kNow; });
    installHomeServicesActions(m_protocol.server());
    installVisitActions(m_protocol.server());
    // Both the visits' today and the appointments' day come from kNow.date(), so they agree with
    // each other and with Clock::now().
    standInVisits(m_protocol.server()).setToday(kNow.date());
    home().setAppointments(StandInHome::sampleDay(kNow.date()));
    // Tests move the notifications on themselves.
    home().setNotificationPeriod(std::chrono::milliseconds(0));
    m_protocol.setToken(QString::fromLatin1(kToken));
    getIt<LocalDatas>().isInternetOn = true;
    if (!registerOpenHiveServices(m_protocol.temporaryFolder()))
        qFatal("the local store does not open");
}

QJsonObject HomeServicesFixture::lastBody(const QString& action) {
    const std::optional<StandInRequest> request = m_protocol.server().lastRequestFor(action);
    // A body that is not a JSON object also yields an empty object, because QJsonValue::toObject()
    // returns an empty one.
    return request ? request->json.toObject() : QJsonObject();
}

QStringList HomeServicesFixture::lastBodyKeys(const QString& action) {
    const std::optional<StandInRequest> request = m_protocol.server().lastRequestFor(action);
    return request ? request->jsonKeysInOrder() : QStringList();
}

// Returns the first row whose "patient_name" matches exactly; a name with no match stops the whole
// run through qFatal, so the return after it is never reached.
QJsonObject rowNamed(const QJsonArray& rows, const QString& name) {
    for (const QJsonValue& row : rows) {
        if (row.toObject().value(QLatin1StringView("patient_name")).toString() == name)
            return row.toObject();
    }
    qFatal("no sample row named %s", qPrintable(name));
    return {};
}

} // namespace test_support
