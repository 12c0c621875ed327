/*
 * Provides the deployment's addresses from values fixed at configure time and lets tests replace
 * them. current() returns the test override while one is set; otherwise it returns the production
 * set, built once on first use.
 */
#include "Services/build_config.h"

#include "build_config_values.h"

#include <optional>

namespace {

std::optional<BuildConfig>& override() {
    static std::optional<BuildConfig> config;
    return config;
}

} // namespace

BuildConfig BuildConfig::production() {
    return BuildConfig{QUrl(QStringLiteral(NOTEWISE_API_BASE_URL)),
                       QUrl(QStringLiteral(NOTEWISE_WEB_SITE_URL)),
                       QStringLiteral(NOTEWISE_CHAT_HOST),
                       QUrl(QStringLiteral(NOTEWISE_FLAG_IMAGE_HOST)),
                       QUrl(QStringLiteral(NOTEWISE_PROFILE_IMAGE_HOST)),
                       QStringLiteral(NOTEWISE_EXTRA_CA_FILE)};
}

const BuildConfig& BuildConfig::current() {
    static const BuildConfig built = production();
    // The override is checked on every call, so setForTests and resetForTests affect all later
    // calls.
    return override() ? *override() : built;
}

void BuildConfig::setForTests(const BuildConfig& config) {
    override() = config;
}

void BuildConfig::resetForTests() {
    override().reset();
}
