#pragma once

#include "Models/appointment_details.h"
#include "Models/paused_data.h"

#include <QFrame>
#include <QString>

#include <optional>

class QLabel;

// Holds the work pane's place for a part this build does not have yet, and names it: the visit part,
// the note panel of a completed visit or the new-appointment form.
class WorkPanePlaceholder : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkPanePlaceholder)
public:
    enum class Kind { VisitPart, SoupNote, AppointmentCreation };

    // `identityKey` tells note panels apart: the same key keeps the panel.
    WorkPanePlaceholder(Kind kind, QString identityKey, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QString identityKey() const { return m_identityKey; }

    // What the part will be given: the selected appointment, and for a paused visit its ids.
    void setAppointment(const std::optional<AppointmentDetails>& appointment,
                        const std::optional<PausedData>& pausedData = std::nullopt);
    std::optional<PausedData> pausedData() const { return m_pausedData; }

private:
    Kind m_kind;
    QString m_identityKey;
    std::optional<PausedData> m_pausedData;
    QLabel* m_detail;
};
