/*
 * Polls the support chat on a timer and tracks whether the provider has unseen messages from the
 * scribe. m_seenUntil is the date of the newest scribe message treated as seen; markSeen and each
 * check move it forward. The first check in a run falls back to the server's is_read flag. An open
 * panel suppresses checks and clears the unread state, and unreadChanged fires only when the state
 * actually changes.
 */
#include "Utils/chat_listener.h"

#include "Services/api_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"

#include <QPointer>

namespace {

QString providerOf(const LocalDatas& session) {
    const QString id = session.userInfo ? session.userInfo->provider_id.trimmed() : QString();
    // A provider id that reads null after trimming counts as no provider, which stops every check.
    return id == QLatin1String("null") ? QString() : id;
}

// The newest message from the scribe to the provider, if any.
std::optional<QDateTime> newestFromScribe(const QList<SupportModel>& messages, const QString& scribeId,
                                          const QString& providerId) {
    std::optional<QDateTime> newest;
    for (const SupportModel& message : messages)
        if (message.sender == scribeId && message.receiver == providerId && (!newest || message.date > *newest))
            newest = message.date;
    return newest;
}

} // namespace

ChatListener::ChatListener(std::chrono::milliseconds period)
    : m_api(getIt<ApiServices>())
    , m_session(getIt<LocalDatas>()) {
    connect(&m_timer, &QTimer::timeout, this, [this] {
        auto task = checkMessageCount();
        Q_UNUSED(task);
    });
    // A period of zero or less leaves the timer stopped, so no check runs on its own.
    if (period.count() > 0)
        m_timer.start(Delays::scaled(period));
}

ChatListener::~ChatListener() = default;

void ChatListener::setPanelOpen(bool open) {
    m_panelOpen = open;
    if (open)
        setUnread(false);
}

void ChatListener::markSeen(const QList<SupportModel>& messages, const QString& scribeId, const QString& providerId) {
    const std::optional<QDateTime> newest = newestFromScribe(messages, scribeId, providerId);
    if (newest && (!m_seenUntil || *newest > *m_seenUntil))
        m_seenUntil = newest;
    else if (!m_seenUntil)
        m_seenUntil = QDateTime::fromMSecsSinceEpoch(0);
    setUnread(false);
}

QCoro::Task<> ChatListener::checkMessageCount() {
    const QString providerId = providerOf(m_session);
    // m_checking keeps a tick from starting a second check while the first is still waiting.
    if (m_panelOpen || m_checking || !m_session.isInternetOn || providerId.isEmpty())
        co_return;
    QPointer self(this);
    m_checking = true;
    const std::optional<qint64> scribeId = co_await m_api.getConvID();
    if (!self)
        co_return;
    if (!scribeId || m_panelOpen) {
        m_checking = false;
        co_return;
    }
    const QString scribe = QString::number(*scribeId);
    const QList<SupportModel> messages = co_await m_api.getSupportChat(scribe);
    if (!self)
        co_return;
    m_checking = false;
    // The panel opened meanwhile: what it shows is seen.
    if (m_panelOpen || messages.isEmpty())
        co_return;
    const std::optional<QDateTime> newest = newestFromScribe(messages, scribe, providerId);
    if (!newest)
        co_return;
    bool unseen = false;
    if (m_seenUntil) {
        unseen = *newest > *m_seenUntil;
    } else {
        // Nothing seen in this run yet: the server's own flag tells what was never read.
        for (const SupportModel& message : messages)
            if (message.sender == scribe && message.receiver == providerId && message.is_read == 0)
                unseen = true;
        // Stored even when nothing was unread, so from then on only a newer date counts as unseen.
        m_seenUntil = newest;
    }
    if (unseen) {
        m_seenUntil = newest;
        setUnread(true);
        // chatCount fires for every newer message, while unreadChanged fires only if unread was
        // false before.
        emit chatCount();
    }
}

void ChatListener::setUnread(bool unread) {
    if (m_unread == unread)
        return;
    m_unread = unread;
    emit unreadChanged(unread);
}
