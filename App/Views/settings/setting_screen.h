#pragma once

#include "Models/upload_audio_model.h"
#include "Views/settings/setting_tabs.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class HiveServices;
class QTabBar;
class QToolButton;
class QVBoxLayout;

// The settings page: a title bar with the tab row and the theme switch, and below it the selected tab's
// view. Only that view exists: switching tabs disposes the previous one with its unsaved input. The tab
// list is fixed when the page opens; the pending-uploads tab shows the queue as it was then.
class SettingScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingScreen)
public:
    explicit SettingScreen(QWidget* parent = nullptr);
    ~SettingScreen() override;

    QTabBar* tabBar() const { return m_tabBar; }
    QWidget* currentView() const { return m_current; }

private:
    void showTab(int index);
    void renderThemeSwitch();

    HiveServices& m_hive;
    QList<UploadAudioModel> m_pendingUploads;
    QList<SettingTab> m_tabs;
    QTabBar* m_tabBar;
    QToolButton* m_themeSwitch;
    QVBoxLayout* m_body;
    QPointer<QWidget> m_current;
};
