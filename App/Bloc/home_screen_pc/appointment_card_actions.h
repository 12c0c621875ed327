#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class ApiServices;

// The server work behind an appointment card: its menu actions and the read mark of an opened visit.
// This object owns the requests that run on after the pane stops waiting for them.
class AppointmentCardActions : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppointmentCardActions)
public:
    enum class Action { Read, Unread, Restore, PostInEhr, UnpostInEhr, Delete };

    explicit AppointmentCardActions(ApiServices& api, QObject* parent = nullptr);
    ~AppointmentCardActions() override;

    // The action of a card menu value ("read", "unread", "restore", "posted in ehr", "unpost in ehr",
    // "delete"), and the label the pane's banners name it by.
    static std::optional<Action> actionFor(const QString& menuValue);
    static QString labelOf(Action action);

    // Runs the action for the appointment; true only when the server accepted it. A refusal has been
    // shown by the server call.
    virtual QCoro::Task<bool> run(Action action, QString appointmentId);
    // The counters of `day` (none: every day); a failure keeps the session's counters.
    virtual QCoro::Task<> refreshCounts(std::optional<QDateTime> day);
    // Opening a completed visit not yet read: the read mark, then the counters, neither waited for.
    void markReadOnOpen(QString appointmentId, std::optional<QDateTime> day);

private:
    QCoro::Task<> readThenCount(QString appointmentId, std::optional<QDateTime> day);

    ApiServices& m_api;
};
