#include "Views/splash/splash_screen.h"

#include "Services/basic_data_settings.h"
#include "Services/device_info_services.h"
#include "Services/hive_services.h"
#include "Services/local_auth_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/context_extension.h"
#include "Utils/delays.h"
#include "Utils/screen_units.h"
#include "Views/app_lock/app_lock.h"
#include "Views/splash/app_logo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

constexpr auto kWithoutSession = 3s;
constexpr auto kWithSession = 1s;
constexpr double kFooterPoints = 12;

} // namespace

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent)
    , m_bottomGap(new QSpacerItem(0, qRound(ScreenUnits::h(5)), QSizePolicy::Minimum, QSizePolicy::Fixed)) {
    setObjectName(QStringLiteral("SplashScreen"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);

    auto* logo = new AppLogo(18, this);
    const int margin = qRound(ScreenUnits::sp(15));
    auto* logoBox = new QHBoxLayout;
    logoBox->setContentsMargins(margin, margin, margin, margin);
    logoBox->addWidget(logo, 0, Qt::AlignCenter);
    column->addLayout(logoBox);
    column->addStretch(1);

    auto* footer = new QLabel(QStringLiteral("Your visit notes, written for you"), this);
    footer->setObjectName(QStringLiteral("splashFooterLabel"));
    footer->setTextFormat(Qt::PlainText);
    footer->setAlignment(Qt::AlignCenter);
    QFont font = LocalDatas::deviceFontStyle();
    font.setPixelSize(qRound(ScreenUnits::sp(kFooterPoints)));
    footer->setFont(font);
    footer->setForegroundRole(QPalette::WindowText);
    column->addWidget(footer);
    column->addSpacerItem(m_bottomGap);

    connect(&ScreenUnits::instance(), &ScreenUnits::changed, this, [this] {
        m_bottomGap->changeSize(0, qRound(ScreenUnits::h(5)), QSizePolicy::Minimum, QSizePolicy::Fixed);
        layout()->invalidate();
    });

    // The work starts once the page is in the navigator's stack, right after this construction; a page
    // that is built and dropped at once does nothing.
    QTimer::singleShot(0, this, [this] {
        if (m_started)
            return;
        m_started = true;
        auto run = decide();
        Q_UNUSED(run);
    });
}

SplashScreen::~SplashScreen() = default;

QCoro::Task<> SplashScreen::decide() {
    QPointer<SplashScreen> self(this);
    // The token is taken as stored; the first server actions show whether it still holds. An empty one
    // is no session.
    std::optional<QString> token = getIt<HiveServices>().getJwtToken();
    if (token && token->isEmpty())
        token.reset();
    // The identity the sign-in request will send; this page does not need its answer.
    getIt<DeviceInfoServices>().getAndroidId();

    if (!token) {
        co_await Delays::wait(kWithoutSession);
        if (self)
            ContextExtension::navigationPushRemoveUntil(this, QStringLiteral("/landing_screen"));
        co_return;
    }

    co_await Delays::wait(kWithSession);
    if (!self)
        co_return;
    getIt<LocalDatas>().jwt = token;
    co_await basicDataSettings();
    if (!self)
        co_return;

    if (const std::optional<QString> pin = getIt<LocalAuthServices>().storedPin()) {
        const bool unlocked = co_await AppLock::lockScreen(this, *pin);
        // A lock left through "Log Out" has already opened the landing screen.
        if (!self || !unlocked)
            co_return;
    } else {
        // False only when the window went away before a passcode was stored.
        const bool created = co_await AppLock::createLock(this);
        if (!self || !created)
            co_return;
    }
    ContextExtension::navigationPushRemoveUntil(this, QStringLiteral("/home"));
}
