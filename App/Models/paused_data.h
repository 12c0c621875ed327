#pragma once

#include <QMetaType>
#include <QString>

// The ids of a paused visit that is resumed; the recording keeps them instead of registering a new visit.
struct PausedData {
    QString patientId;
    QString appointmentId;
    QString audioId;
};

Q_DECLARE_METATYPE(PausedData)
