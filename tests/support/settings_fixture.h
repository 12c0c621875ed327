#pragma once

#include "click.h"
#include "kit_fakes.h"
#include "protocol_fixture.h"
#include "shown_messages.h"
#include "stand_in_settings_actions.h"

#include "Utils/context_extension.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Navigator;
class QStackedWidget;

namespace test_support {

// A signed-in session against the stand-in with the settings' profile (a stored picture, a signature of
// four lines, consent on), the local store, the theme and provider-data controllers, and an application
// page stack in the fixture's window. "/settings_screen" is the real route; every other route is an empty
// page named "page:<route>". Loaders are recorded instead of shown; the file picker answers the paths in
// `picker.answers`; the messages drawn on the window are collected as they appear.
class SettingsFixture {
public:
    SettingsFixture();
    ~SettingsFixture();

    ProtocolFixture& protocol() { return m_protocol; }
    StandInServer& server() { return m_protocol.server(); }
    StandInSettings& settings() { return standInSettings(m_protocol.server()); }
    Navigator& navigator() { return *m_navigator; }
    QWidget* currentPage() const;

    // Reads the provider's profile and the specialties into the session, as signing in does.
    void loadProfile();
    // Pushes the settings page and answers it.
    QWidget* openSettings();
    // Selects the tab with that label on the open settings page and answers its view.
    QWidget* openTab(const QString& label);

    template <class T> T* shown(const QString& objectName) const {
        for (T* widget : currentPage()->findChildren<T*>(objectName))
            if (widget->isVisibleTo(currentPage()))
                return widget;
        return nullptr;
    }
    QStringList texts(const QString& objectName) const;

    // The snacks and top banners drawn so far, then what the services reported.
    QStringList snacks() const;
    QStringList banners() const;
    bool loaderOpen() const;
    int loadersShown() const { return static_cast<int>(m_loaders.size()); }

    // A picture file in the test's folder.
    QString writePicture(const QString& fileName) const;

    FakeFilePicker picker;

private:
    ProtocolFixture m_protocol;
    std::unique_ptr<ShownMessages> m_shown;
    QStackedWidget* m_stack;
    Navigator* m_navigator;
    QList<DialogHandle> m_loaders;
};

} // namespace test_support
