#pragma once

#include "Views/pc_chat/chat_container.h"

#include <QPointer>
#include <QWidget>

class ChatListener;
class ChatOpenBloc;
class QLabel;
class QToolButton;

// The visit area's floating chat button, with its unread marker, and the chat panel above it while the
// open flag is set. It keeps to the bottom right corner of its parent and covers nothing else.
class ChatLayer : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatLayer)
public:
    ChatLayer(ChatOpenBloc* open, QWidget* parent);
    ~ChatLayer() override;

    // The button and panel belong to the visit area's start layout; away from it the panel goes.
    void setActive(bool active);
    ChatContainer* panel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void place();

    QPointer<ChatOpenBloc> m_open;
    ChatListener& m_listener;
    QToolButton* m_button;
    QLabel* m_marker;
    QPointer<ChatContainer> m_panel;
    bool m_active = true;
};
