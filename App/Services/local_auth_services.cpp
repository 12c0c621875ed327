/*
 * Checks the app lock's passcode and the device owner's identity. Passcode reads, writes and
 * deletions go to the local store, which is fetched at each call. authenticate asks the
 * device-auth plugin, when the platform registered one, and returns false for every outcome but
 * Authenticated, logging when the check is missing or unavailable.
 */
#include "Services/local_auth_services.h"

#include "Services/hive_services.h"
#include "Services/service_registry.h"
#include "Utils/logging.h"

#include "device_auth/device_auth_plugin.h"
#include "plugin_registry.h"

namespace {

const QString kAuthReason = QStringLiteral("Please authenticate to log in");

// Start-up registers this service before the local store exists, so the store is looked up per call.
HiveServices& store() {
    return getIt<HiveServices>();
}

} // namespace

// For example "0429" is returned as it is, while "", "12a4" or no stored value gives nullopt.
std::optional<QString> LocalAuthServices::usablePin(const std::optional<QString>& stored) {
    if (!stored || stored->isEmpty())
        return std::nullopt;
    for (const QChar c : *stored)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return stored;
}

std::optional<QString> LocalAuthServices::storedPin() const {
    return usablePin(store().getPin());
}

QCoro::Task<bool> LocalAuthServices::storePin(QString pin) {
    co_return co_await store().storePin(std::move(pin));
}

QCoro::Task<bool> LocalAuthServices::deletePin() {
    co_return co_await store().deletePin();
}

QCoro::Task<bool> LocalAuthServices::authenticate() {
    DeviceAuthPlugin* owner = pluginRegistry().get<DeviceAuthPlugin>();
    if (!owner) {
        toLog(QStringLiteral("no device-owner check on this platform"), QStringLiteral("authenticate"));
        co_return false;
    }
    const DeviceAuthResult result = co_await owner->authenticate(kAuthReason);
    switch (result) {
    case DeviceAuthResult::Authenticated:
        co_return true;
    case DeviceAuthResult::Refused:
        co_return false;
    case DeviceAuthResult::NotAvailable:
        toLog(QStringLiteral("the device-owner check is not available"), QStringLiteral("authenticate"));
        co_return false;
    }
    // Reached only for a result value outside the listed cases.
    co_return false;
}
