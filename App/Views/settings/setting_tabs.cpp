#include "Views/settings/setting_tabs.h"

#include "Views/settings/preference_screen.h"
#include "Views/settings/profile_form.h"

// One row per tab, in the order they are shown.
QList<SettingTab> settingTabs() {
    return {
        {QStringLiteral("Profile"), [] { return new ProfileForm; }},
        {QStringLiteral("Preference"), [] { return new PreferenceScreen; }},
    };
}
