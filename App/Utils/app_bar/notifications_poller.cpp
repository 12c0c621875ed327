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
    : QObject(parent) {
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
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).toJson() != b.at(i).toJson())
            return false;
    return true;
}

QCoro::Task<> NotificationsPoller::poll() {
    if (!serviceRegistry().isRegistered<ApiServices>())
        co_return;
    QPointer self(this);
    const quint64 request = ++m_sent;
    const std::optional<QList<NotificationsModel>> answer = co_await getIt<ApiServices>().getNotification();
    if (!self || !answer || request < m_applied)
        co_return;
    m_applied = request;
    if (sameNotifications(*answer, m_held))
        co_return;
    m_held = *answer;
    toLog(QStringLiteral("new notification recevied"));
    emit changed();
}
