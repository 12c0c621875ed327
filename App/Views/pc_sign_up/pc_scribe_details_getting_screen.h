#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QPushButton;
class QVBoxLayout;

// One working day of the weekly schedule.
struct DayScheduleModel {
    QString day;
    QTime start;
    QTime end;
};

// The third onboarding page: practice name, location, weekly schedule and patients per day. The answers
// stay on the page; "Continue" always goes on to the EHR information page.
class PcScribeDetailsGettingScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PcScribeDetailsGettingScreen)
public:
    explicit PcScribeDetailsGettingScreen(QWidget* parent = nullptr);

    static const QStringList& weekdays();
    // The schedule as shown: Monday first, whatever order the days were switched on in.
    QList<DayScheduleModel> shownSchedule() const;
    const QList<DayScheduleModel>& schedule() const { return m_schedule; }

private:
    void toggleDay(const QString& day);
    void pickTime(const QString& day, bool start);
    void renderSchedule();

    QList<DayScheduleModel> m_schedule; // in the order the days were switched on
    std::optional<QString> m_country;
    std::optional<QString> m_state;
    std::optional<QString> m_patientsPerDay;
    QList<QPushButton*> m_dayChips;
    QList<QPushButton*> m_patientChips;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
};
