#include "app_fixture.h"

#include "Services/build_config.h"
#include "Services/crash_log.h"
#include "Services/service_registry.h"
#include "Services/store_home.h"
#include "Utils/delays.h"
#include "generated_plugin_registrant.h"
#include "plugin_registry.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

namespace test_support {

namespace {

// A 5 s poll ticks every 5 ms.
constexpr double kTestDelayScale = 0.001;

} // namespace

AppFixture::AppFixture(QWidget* window) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        m_palette = QApplication::palette();
        m_font = QApplication::font();
    }
    QStandardPaths::setTestModeEnabled(true);
    resetServiceRegistryForTests();
    pluginRegistry().clear();
    registerGeneratedPlugins(pluginRegistry(), window);
    Delays::setScale(kTestDelayScale);
    CrashLog::setPathForTests(crashLogPath());
    // Start-up's documents folder: the local store opens its boxes here.
    QDir().mkpath(m_root.filePath(QStringLiteral("Documents")));
    StoreHome::set(m_root.filePath(QStringLiteral("Documents")));
}

AppFixture::~AppFixture() {
    // The theme is applied to the application; the next test starts from the look it found.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qApp->setStyleSheet({});
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }
    resetServiceRegistryForTests();
    pluginRegistry().clear();
    Delays::setScale(1.0);
    Clock::resetForTests();
    BuildConfig::resetForTests();
    CrashLog::setPathForTests({});
    StoreHome::set({});
}

QString AppFixture::crashLogPath() const {
    return m_root.filePath(QStringLiteral("nwis_crash_log.txt"));
}

} // namespace test_support
