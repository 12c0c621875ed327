#pragma once

#include <QObject>
#include <QTimer>

// Publishes a chat-count tick every 10 s while the app is offline.
class ChatListener : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatListener)
public:
    ChatListener();
    ~ChatListener() override;

signals:
    void chatCount();

private:
    void tick();
    QTimer m_timer;
};
