#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// One tab of the settings page: its label and the view it makes each time it is shown.
struct SettingTab {
    QString label;
    std::function<QWidget*()> makeView;
};

// The settings page's tabs in the order the provider sees them, before the pending-uploads tab.
QList<SettingTab> settingTabs();
