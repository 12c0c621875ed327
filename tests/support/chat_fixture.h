#pragma once

#include "home_screens_fixture.h"
#include "stand_in_chat.h"

#include <QString>
#include <QStringList>

class ChatContainer;
class QLabel;
class QLineEdit;
class QToolButton;

namespace test_support {

// The home screen over TLS with the stand-in's chat socket listening and the build's chat host pointing
// at it, and a signed-in provider with the id the socket's address ends in.
class ChatFixture {
public:
    static constexpr const char* kProviderId = "17";

    ChatFixture();

    HomeScreensFixture& screens() { return m_screens; }
    StandInServer& server() { return m_screens.server(); }
    StandInChat& chat() { return standInChat(m_screens.server()); }

    // Opens the home screen; false when it did not show.
    bool openHome();
    // Clicks the chat button.
    void toggleChat();
    ChatContainer* panel() const;
    // The panel's page on top: "chatLoadingPage", "chatErrorLabel", "chatFailedLabel" or "chatLoadedPage".
    QString page() const;

    QLineEdit* field() const;
    QToolButton* sendButton() const;
    QLabel* label(const QString& objectName) const;

    // The rows the message list shows, top to bottom: "day:<text>", "me:<text>" or "scribe:<text>".
    QStringList rows() const;

private:
    mutable HomeScreensFixture m_screens;
};

} // namespace test_support
