/*
 * Maps a card's menu values to actions and banner labels, and turns each action into the
 * ApiServices request that carries it out. run awaits that request and passes on its boolean.
 * refreshCounts and readThenCount update the counters. markReadOnOpen starts readThenCount without
 * waiting, so it runs on after the caller returns.
 */
#include "Bloc/home_screen_pc/appointment_card_actions.h"

#include "Services/api_services.h"

#include <QPointer>

AppointmentCardActions::AppointmentCardActions(ApiServices& api, QObject* parent)
    : QObject(parent)
    , m_api(api) {}

AppointmentCardActions::~AppointmentCardActions() = default;

// Matching is exact and case-sensitive, so "Read" or a value with a trailing space gives nullopt,
// which callers must handle.
std::optional<AppointmentCardActions::Action> AppointmentCardActions::actionFor(const QString& menuValue) {
    if (menuValue == QLatin1String("read"))
        return Action::Read;
    if (menuValue == QLatin1String("unread"))
        return Action::Unread;
    if (menuValue == QLatin1String("restore"))
        return Action::Restore;
    if (menuValue == QLatin1String("posted in ehr"))
        return Action::PostInEhr;
    if (menuValue == QLatin1String("unpost in ehr"))
        return Action::UnpostInEhr;
    if (menuValue == QLatin1String("delete"))
        return Action::Delete;
    return std::nullopt;
}

QString AppointmentCardActions::labelOf(Action action) {
    switch (action) {
    case Action::Read:
        return QStringLiteral("Read");
    case Action::Unread:
        return QStringLiteral("Unread");
    case Action::Restore:
        return QStringLiteral("Restore");
    case Action::PostInEhr:
        return QStringLiteral("Posted in EHR");
    case Action::UnpostInEhr:
        return QStringLiteral("Unpost in EHR");
    case Action::Delete:
        return QStringLiteral("Delete");
    }
    // Only reached for a value outside the enum, which gets an empty label.
    return {};
}

QCoro::Task<bool> AppointmentCardActions::run(Action action, QString appointmentId) {
    ApiServices& api = m_api;
    switch (action) {
    case Action::Read:
    case Action::Unread:
        // The server toggles the read mark itself; both entries send the same request.
        co_return co_await api.changeAsReadNotes(appointmentId);
    case Action::Restore:
        // Restore uses the read-mark request, told apart only by the extra "restore" argument.
        co_return co_await api.changeAsReadNotes(appointmentId, QStringLiteral("restore"));
    case Action::PostInEhr:
    case Action::UnpostInEhr:
        // Both EHR entries send the same request with only the id; nothing here says which way it
        // goes.
        co_return co_await api.postAndUnpostInEHR(appointmentId);
    case Action::Delete:
        co_return co_await api.deleteSOUPNotes(appointmentId);
    }
    // Only reached for a value outside the enum, which is reported as not accepted.
    co_return false;
}

QCoro::Task<> AppointmentCardActions::refreshCounts(std::optional<QDateTime> day) {
    co_await m_api.dropDownCounts(day);
}

void AppointmentCardActions::markReadOnOpen(QString appointmentId, std::optional<QDateTime> day) {
    auto task = readThenCount(std::move(appointmentId), std::move(day));
    Q_UNUSED(task); // runs to its end on its own; the registry's ApiServices outlives it
}

QCoro::Task<> AppointmentCardActions::readThenCount(QString appointmentId, std::optional<QDateTime> day) {
    QPointer self(this);
    co_await m_api.changeAsReadNotes(appointmentId);
    // If this object was destroyed while the read mark was sent, the counters are not refreshed.
    if (!self)
        co_return;
    co_await m_api.dropDownCounts(day);
}
