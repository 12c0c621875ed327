#pragma once

#include "click.h"
#include "protocol_fixture.h"
#include "stand_in_settings_b_actions.h"

#include "Utils/context_extension.h"

#include <QList>
#include <QStringList>
#include <QVBoxLayout>

#include <functional>

class Navigator;
class QStackedWidget;

namespace test_support {

// A signed-in session against the stand-in with sign-in's actions (privacy, password change) and the
// settings' own (week, scribe), the local store open, and a page stack in the fixture's window whose
// routes are empty pages named "page:<route>". A tab under test is placed on the current page. Dialogs
// go to `answerDialog` and are recorded; loaders are recorded and stay open until their caller closes
// them; snack bars drawn on the window are recorded.
class SettingsBFixture {
public:
    SettingsBFixture();
    ~SettingsBFixture();

    StandInServer& server() { return m_protocol.server(); }
    StandInWeekScribe& settings() { return standInWeekScribe(m_protocol.server()); }
    const RecordingUserMessages& messages() const { return m_protocol.messages(); }
    ProtocolFixture& protocol() { return m_protocol; }
    Navigator& navigator() { return *m_navigator; }

    // A new tab of that kind on the current page, shown.
    template <class T> T* open() {
        auto* tab = new T(currentPage());
        currentPage()->layout()->addWidget(tab);
        tab->show();
        return tab;
    }
    template <class T> T* find(const QString& objectName) const {
        return m_protocol.window().findChild<T*>(objectName);
    }
    // The visible widgets of that name, in child order. A layout shows new children on the next turn.
    QList<QWidget*> visible(const QString& objectName) const;
    QStringList visibleTexts(const QString& objectName) const;
    QWidget* currentPage() const;

    // Snack bars and top banners drawn, then what the services reported.
    QStringList shownMessages() const;
    bool loaderShown() const;

    QList<DialogRequest> dialogs;
    QList<DialogHandle> loaders;
    std::function<void(const DialogRequest&)> answerDialog;

    static constexpr const char* kToken = "settings-token";

private:
    class ShownSnacks;

    mutable ProtocolFixture m_protocol;
    ShownSnacks* m_snacks;
    QStackedWidget* m_stack;
    Navigator* m_navigator;
};

} // namespace test_support
