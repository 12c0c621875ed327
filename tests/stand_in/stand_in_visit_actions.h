#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

class StandInServer;

// Visit creation on the server: appointments made without a recording (addDirectVisitMobile) and the
// placeholder visits made when a new recording is registered (addUnknownAppAudioContent). Both become
// rows of the home day's list, so the list shows them at its next fetch. Transport faults come from the
// server's own knobs (setFault); the knobs here shape an answer that arrives.
class StandInVisits : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInVisits)
public:
    // How registration answers (always HTTP 200).
    enum class Registration {
        Created,               // a placeholder visit and its ids
        Refused,               // status "error" with a message
        RefusedWithoutMessage, // status "error" and no message
        WithoutIds,            // status "success" but none of the top-level ids
        EmptyIds,              // status "success" with every id ""
    };

    explicit StandInVisits(StandInServer& server);

    void setRegistration(Registration registration) { m_registration = registration; }
    // The `status` an accepted creation answers with; "success" unless a test says otherwise.
    void setCreationStatus(const QString& status) { m_creationStatus = status; }

    // The day placeholder visits are put on; the machine's date unless a test fixes its own.
    void setToday(const QDate& day) { m_today = day; }

    // Ids the next placeholder visit gets: appointment n, patient "P" n, audio "A" n.
    int nextNumber() const { return m_next; }

    static constexpr const char* kRefusalMessage = "Could not register the recording";

private:
    void install(StandInServer& server);

    Registration m_registration = Registration::Created;
    QString m_creationStatus = QStringLiteral("success");
    int m_next = 7001;
    QDate m_today = QDate::currentDate();
};

// Adds the visit-creation actions; installHomeServicesActions must have run (the rows go to its day).
void installVisitActions(StandInServer& server);
// The state of those actions; installVisitActions must have run.
StandInVisits& standInVisits(StandInServer& server);
