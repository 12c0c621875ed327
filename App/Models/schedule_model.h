#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// One weekday's availability: the day's name as the schedule screen writes it ("Monday" … "Sunday") or as
// the server returns it, and the hours.
struct ScheduleModel {
    QString day;
    QTime start;
    QTime end;

    bool operator==(const ScheduleModel&) const = default;
};

// The week as `storeScheduleData` takes it: {"schedule": {"<day>": {"start", "end", "isActive": true}}},
// the days in list order; a later row of the same day replaces an earlier one in its first place.
QByteArray scheduleJsonText(const QList<ScheduleModel>& week);

// The week of a `getDoctorSchedule` answer body: one row per member of `data` that is not null, in the
// answer's order. False when the answer cannot be read (no `data` object, a time that is not one).
bool readSchedule(const QByteArray& body, QList<ScheduleModel>* week, QString* error);

// The member names of the object at top-level key `key` of a JSON object text, in the text's order;
// empty when the text is not such an object.
QStringList memberNamesInOrder(const QByteArray& json, const QString& key);
