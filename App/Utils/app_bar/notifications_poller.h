#pragma once

#include "Models/notifications_model.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

class ApiServices;

// The bell's 5-second poll of the ticket notifications. A tick while the previous request is still out
// is skipped, so a slow server never gathers a pile of requests; a poll that got no answer keeps the
// held list, and the held list changes only when the notifications themselves differ.
class NotificationsPoller : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationsPoller)
public:
    explicit NotificationsPoller(QObject* parent = nullptr);

    // The first tick comes one period after the start.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    const QList<NotificationsModel>& notifications() const { return m_held; }
    int count() const { return static_cast<int>(m_held.size()); }

    static bool sameNotifications(const QList<NotificationsModel>& a, const QList<NotificationsModel>& b);

signals:
    void changed();

private:
    QCoro::Task<> poll();

    ApiServices& m_api;
    QTimer m_timer{this};
    QList<NotificationsModel> m_held;
    bool m_inFlight = false;
};
