#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

class StandInServer;

// The home screen's server state: the provider's appointments (a day of them in every status), the
// list counters worked out from them, the card actions that change them, the patient search over
// their patients, the bell's ticket notifications and the assigned scribe with a short chat history.
// Faults come from the server's own knobs (setFault).
class StandInHome : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInHome)
public:
    explicit StandInHome(StandInServer& server);

    // Rows as the server lists them. Tests may put in anything, malformed rows included.
    QJsonArray appointments() const { return m_appointments; }
    void setAppointments(const QJsonArray& rows) { m_appointments = rows; }
    // The row of that id; nothing when there is none.
    std::optional<QJsonObject> appointment(const QString& id) const;
    void replaceAppointment(const QJsonObject& row);

    QJsonArray notifications() const { return m_notifications; }
    // The oldest notification gives way to a new one: the bell sees new content at the same count.
    void advanceNotifications();
    // How often the notifications advance by themselves; zero (the start) stops it.
    void setNotificationPeriod(std::chrono::milliseconds period);

    // Sample records.
    static QJsonArray sampleDay(const QDate& today);
    static QJsonObject sampleRow(const QString& id, const QDate& day);
    static QJsonObject sampleNotification(int number);

    // The filter a getAppointmentList body asks for, and whether a row belongs to it.
    static bool listedBy(const QJsonObject& row, const QJsonObject& body);

private:
    void install(StandInServer& server);

    QJsonArray m_appointments;
    QJsonArray m_notifications;
    int m_notificationNumber = 0;
    QTimer m_notificationTimer;
};

// Adds the home screen's actions with the sample day of today to the server.
void installHomeServicesActions(StandInServer& server);
// The state those actions work on; installHomeServicesActions must have run.
StandInHome& standInHome(StandInServer& server);
