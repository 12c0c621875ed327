/*
 * Builds the settings page and swaps the view under its tab row. The constructor takes the tab
 * list from settingTabs() and appends a pending-uploads tab only when the stored queue is
 * non-empty. It then lays out the top bar with the theme switch, the tab bar and an empty body.
 * showTab deletes whatever view is current and asks the chosen tab's factory for a new one, so tab
 * indices must match positions in m_tabs. renderThemeSwitch runs once during construction and
 * again on every theme state change.
 */
#include "Views/settings/setting_screen.h"

#include "Bloc/theme/theme_bloc.h"
#include "Services/hive_services.h"
#include "Services/service_registry.h"
#include "Utils/app_colors.h"
#include "Utils/app_style.h"
#include "Utils/kit_icons.h"
#include "Views/help/back_top_bar.h"
#include "Views/settings/pending_upload_screen.h"
#include "Views/settings/settings_widgets.h"

#include <QBoxLayout>
#include <QTabBar>
#include <QToolButton>

namespace {

constexpr int kTabTextPx = 16;
constexpr QSize kThemeIconSize{26, 26};

} // namespace

// m_pendingUploads is read through m_hive in the initialiser list, which works because m_hive is
// declared before it in the class.
SettingScreen::SettingScreen(QWidget* parent)
    : QWidget(parent)
    , m_hive(getIt<HiveServices>())
    , m_pendingUploads(m_hive.pendingUploads().getPendingUploadAudios())
    , m_tabs(settingTabs()) {
    setObjectName(QStringLiteral("SettingScreen"));
    setAutoFillBackground(true);
    if (!m_pendingUploads.isEmpty()) {
        // The lambda captures its own copy of the queue, so every visit to the tab builds a
        // PendingUploadScreen from the same snapshot, even if the stored queue changes later.
        const QList<UploadAudioModel> uploads = m_pendingUploads;
        m_tabs.append({QStringLiteral("Pending Uploads"), [uploads] { return new PendingUploadScreen(uploads); }});
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new BackTopBar(QStringLiteral("Settings"), this);
    bar->title()->setObjectName(QStringLiteral("settingsTitleLabel"));
    m_themeSwitch = new QToolButton(bar);
    m_themeSwitch->setObjectName(QStringLiteral("themeSwitchButton"));
    m_themeSwitch->setAutoRaise(true);
    m_themeSwitch->setCursor(Qt::PointingHandCursor);
    m_themeSwitch->setIconSize(kThemeIconSize);
    // The click only sends ChangeTheme; the icon changes later, when the bloc's stateChanged
    // reaches renderThemeSwitch.
    connect(m_themeSwitch, &QToolButton::clicked, this, [] { getIt<ThemeBloc>().add(ChangeTheme{}); });
    bar->layout()->addWidget(m_themeSwitch);
    outer->addWidget(bar);

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("settingsTabBar"));
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setDrawBase(false);
    m_tabBar->setFont(AppStyle::font(kTabTextPx, QFont::Medium));
    for (const SettingTab& tab : std::as_const(m_tabs))
        m_tabBar->addTab(tab.label);
    outer->addWidget(m_tabBar, 0, Qt::AlignLeft);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("settingsTabBody"));
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(body, 1);

    // Connected only after the tabs are added, so any currentChanged emitted while adding them is
    // not seen; the explicit showTab call at the end of the constructor shows the first tab
    // instead.
    connect(m_tabBar, &QTabBar::currentChanged, this, &SettingScreen::showTab);
    connect(&getIt<ThemeBloc>(), &ThemeBloc::stateChanged, this, &SettingScreen::renderThemeSwitch);
    renderThemeSwitch();
    showTab(m_tabBar->currentIndex());
}

SettingScreen::~SettingScreen() = default;

void SettingScreen::showTab(int index) {
    // The previous view goes now, with its controllers and unsaved input; the next one loads afresh.
    delete m_current;
    // With an index of -1, as on an empty tab bar, the old view is still deleted and the body
    // stays empty.
    if (index < 0 || index >= m_tabs.size())
        return;
    m_current = m_tabs.at(index).makeView();
    m_current->setParent(m_body->parentWidget());
    m_body->addWidget(m_current);
    m_current->show();
}

// The icon follows the stored flag, so it matches the theme after a restart as well.
void SettingScreen::renderThemeSwitch() {
    const bool light = m_hive.getTheme();
    m_themeSwitch->setIcon(
        KitIcons::tinted(light ? SettingsImages::moon : SettingsImages::sun, AppColors::primaryColor, kThemeIconSize));
    m_themeSwitch->setProperty("shows", light ? QStringLiteral("moon") : QStringLiteral("sun"));
    const QString words =
        light ? QStringLiteral("Switch to the dark theme") : QStringLiteral("Switch to the light theme");
    m_themeSwitch->setToolTip(words);
    m_themeSwitch->setAccessibleName(words);
}
