#pragma once

#include "Models/support_model.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class ApiServices;
class LocalDatas;

// The chat button's unread marker. While the chat panel is closed and the app is online it looks at the
// conversation every 10 s and raises the marker when the scribe wrote after the last message the provider
// saw in the panel; opening the panel lowers it. Created at its first lookup.
class ChatListener : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatListener)
public:
    static constexpr std::chrono::milliseconds kTickPeriod{10000};

    // `period` zero: no checks of its own, only checkMessageCount() called from outside.
    explicit ChatListener(std::chrono::milliseconds period = kTickPeriod);
    ~ChatListener() override;

    bool hasUnread() const { return m_unread; }

    // While the panel is open its socket shows every message, so nothing is checked.
    void setPanelOpen(bool open);
    // The messages the open panel shows, between this provider and that scribe.
    void markSeen(const QList<SupportModel>& messages, const QString& scribeId, const QString& providerId);

    // One look at the conversation; does nothing while the panel is open, offline or without a provider.
    QCoro::Task<> checkMessageCount();

signals:
    void unreadChanged(bool unread);
    // A check found a message of the scribe that the provider has not seen.
    void chatCount();

private:
    void setUnread(bool unread);

    ApiServices& m_api;
    LocalDatas& m_session;
    QTimer m_timer;
    bool m_panelOpen = false;
    bool m_checking = false;
    bool m_unread = false;
    // The newest message of the scribe the provider has seen; none before the first look.
    std::optional<QDateTime> m_seenUntil;
};
