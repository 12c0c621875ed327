/*
 * Lists the settings tabs as label and factory pairs. Each factory returns a new widget with no
 * parent on every call; SettingScreen reparents it into its body and deletes it when another tab
 * is chosen.
 */
#include "Views/settings/setting_tabs.h"

#include "Views/schedule/schedule_screen.h"
#include "Views/settings/about_scribe_screen.h"
#include "Views/settings/preference_screen.h"
#include "Views/settings/privacy_screen.h"
#include "Views/settings/profile_form.h"
#include "Views/settings/update_password.h"

// One row per tab, in the order they are shown.
QList<SettingTab> settingTabs() {
    return {
        {QStringLiteral("Profile"), [] { return new ProfileForm; }},
        {QStringLiteral("Preference"), [] { return new PreferenceScreen; }},
        {QStringLiteral("Privacy"), [] { return new PrivacyScreen; }},
        {QStringLiteral("Change password"), [] { return new settings::UpdatePassword; }},
        {QStringLiteral("Scribe"), [] { return new AboutScribeScreen; }},
        {QStringLiteral("My Schedule"), [] { return new ScheduleScreen; }},
    };
}
