#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

class StandInServer;

// The support desk's server state: the issue categories, the provider's tickets with their threads and
// attachment pictures, and the feedback entries. Besides the server's own fault knobs (setFault), an
// action can be made to refuse in the envelope.
class StandInTickets : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInTickets)
public:
    explicit StandInTickets(StandInServer& server);

    // Records as the server lists them; tests may put in anything, malformed ones included.
    QJsonArray categories() const { return m_categories; }
    void setCategories(const QJsonArray& categories) { m_categories = categories; }
    QJsonArray tickets() const { return m_tickets; }
    void setTickets(const QJsonArray& tickets) { m_tickets = tickets; }
    // A ticket's thread by its number; empty for an unknown one.
    QJsonArray thread(qint64 ticketId) const { return m_threads.value(ticketId); }
    void setThread(qint64 ticketId, const QJsonArray& messages) { m_threads.insert(ticketId, messages); }
    QJsonArray feedbacks() const { return m_feedbacks; }
    void setFeedbacks(const QJsonArray& entries) { m_feedbacks = entries; }

    // The action answers 200 with {"status": "error", "message": message} until cleared.
    void refuse(const QString& action, const std::optional<QString>& message);
    void clearRefusals() { m_refusals.clear(); }

    // Where an attachment of that path is served, under the API's base address.
    static QString attachmentServerPath(const QString& attachmentPath);
    // A one-pixel PNG, the sample tickets' attachment.
    static QByteArray samplePicture();

    static QJsonArray sampleCategories();
    static QJsonArray sampleTickets();
    static QJsonObject sampleMessage(qint64 ticketId, const QString& sender, const QString& text,
                                     const QString& posted);

private:
    void install(StandInServer& server);
    std::optional<QString> refusal(const QString& action) const;

    StandInServer& m_server;
    QJsonArray m_categories;
    QJsonArray m_tickets;
    QHash<qint64, QJsonArray> m_threads;
    QJsonArray m_feedbacks;
    QHash<QString, std::optional<QString>> m_refusals;
};

// Adds the ticket and feedback actions with their sample records to the server.
void installTicketActions(StandInServer& server);
// The state those actions work on; installTicketActions must have run.
StandInTickets& standInTickets(StandInServer& server);
