/*
 * Drives the poll with a QTimer whose timeout launches poll() without awaiting it. Between ticks
 * the only shared state is m_inFlight, set before the request and cleared when the coroutine
 * resumes, and the held list. changed is emitted after m_held is replaced, so connected slots read
 * the new list.
 */
#include "Utils/app_bar/notifications_poller.h"

#include "Services/api_services.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"
#include "Utils/logging.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {

constexpr auto kPollPeriod = 5000ms;

} // namespace

NotificationsPoller::NotificationsPoller(QObject* parent)
    : QObject(parent)
    , m_api(getIt<ApiServices>()) {
    connect(&m_timer, &QTimer::timeout, this, [this] {
        auto task = poll();
        Q_UNUSED(task);
    });
}

void NotificationsPoller::start() {
    if (m_timer.isActive())
        return;
    m_timer.start(Delays::scaled(kPollPeriod));
}

void NotificationsPoller::stop() {
    m_timer.stop();
}

bool NotificationsPoller::sameNotifications(const QList<NotificationsModel>& a, const QList<NotificationsModel>& b) {
    if (a.size() != b.size())
        return false;
    // Entries are compared in order through toJson, so the same items in another order count as a
    // change.
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).toJson() != b.at(i).toJson())
            return false;
    return true;
}

QCoro::Task<> NotificationsPoller::poll() {
    if (m_inFlight)
        co_return;
    m_inFlight = true;
    // The poller may be destroyed while the request is out; the guard lets the coroutine return
    // without touching members.
    QPointer self(this);
    const std::optional<QList<NotificationsModel>> answer = co_await m_api.getNotification();
    if (!self)
        co_return;
    m_inFlight = false;
    if (!answer)
        co_return;
    if (sameNotifications(*answer, m_held))
        co_return;
    m_held = *answer;
    toLog(QStringLiteral("new notification recevied"));
    emit changed();
}
