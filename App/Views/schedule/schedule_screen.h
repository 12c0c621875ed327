#pragma once

#include "Models/schedule_model.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ScheduleBloc;

// The weekly availability: one chip per weekday, one row of hours per chosen day, and SAVE, which sends
// the whole week. It loads the week when it opens and again after every save the server took.
class ScheduleScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleScreen)
public:
    explicit ScheduleScreen(QWidget* parent = nullptr);
    ~ScheduleScreen() override;

    static const QStringList& weekdays();
    // The working list as drawn: by weekday, a day not spelled as in the weekday list first.
    QList<ScheduleModel> shownSchedule() const;
    const QList<ScheduleModel>& workingList() const { return m_week; }
    ScheduleBloc* bloc() const { return m_bloc; }

    static QString deleteQuestion(const QString& day);

private:
    void render();
    void drawWeek();
    void tapChip(const QString& day);
    QCoro::Task<> askToRemove(QString day, bool wholeDay, int index);
    void pickTime(int index, bool start);

    ScheduleBloc* m_bloc;
    QList<ScheduleModel> m_week; // the provider's edits since the last load
    QStackedWidget* m_body;
    QList<QPushButton*> m_chips;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    QLabel* m_empty;
    QWidget* m_save;
};
