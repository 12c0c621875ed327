#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <optional>

class StandInServer;

// The provider's weekly availability and assigned scribe as the server keeps them. Privacy and the
// password change are sign-in's actions; faults come from the server's own knobs (setFault, hold).
class StandInWeekScribe : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInWeekScribe)
public:
    explicit StandInWeekScribe(StandInServer& server);

    // The week as `getDoctorSchedule` lists it: day names with their hours (or null), in this order.
    using Week = QList<QPair<QString, QJsonValue>>;
    Week week() const { return m_week; }
    void setWeek(Week week) { m_week = std::move(week); }
    static Week sampleWeek();
    static QJsonObject hours(const QString& start, const QString& end);

    // The assigned scribe's card; nothing: no scribe assigned.
    void setScribe(std::optional<QJsonObject> card) {
        m_scribe = std::move(card);
        m_sampleScribe = false;
    }
    // The sample scribe (the start), with a photo this server serves; the address is known once it listens.
    QJsonObject sampleScribe() const;
    static inline const QString scribePhotoPath = QStringLiteral("/devaudofiles/scribe/scribe_41.svg");

private:
    void install();

    StandInServer& m_server;
    Week m_week;
    std::optional<QJsonObject> m_scribe;
    bool m_sampleScribe = true;
};

// Adds the weekly availability and the assigned scribe's card to the server; after the home screen's
// actions, whose card it replaces.
void installSettingsBActions(StandInServer& server);
// The state those actions work on; installSettingsBActions must have run.
StandInWeekScribe& standInWeekScribe(StandInServer& server);
