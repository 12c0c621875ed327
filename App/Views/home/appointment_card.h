#pragma once

#include "Models/appointment_details.h"
#include "Utils/pop_up_menu_widget.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <optional>

// One appointment of the list pane: the patient, day and time with the recording's length, the reason,
// the visit type, the status icon and the options menu. It only reports taps and menu choices; the
// pane decides what they do.
class AppointmentCard : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppointmentCard)
public:
    explicit AppointmentCard(AppointmentDetails appointment, QWidget* parent = nullptr);

    const AppointmentDetails& appointment() const { return m_appointment; }
    // The values the card works out from its appointment and the session when it is built.
    QString visitStateKey() const { return m_stateKey; }
    bool isRead() const { return m_read; }
    bool isUploading() const { return m_uploading; }
    bool isBusy() const { return m_stateKey == QLatin1String("loading") || m_uploading; }

    // The options menu for an appointment, in the order shown.
    static QList<PopUpMenuItem> menuItems(const AppointmentDetails& appointment);
    // The status icon for a visit state key ("loading" for a busy card); nullptr for none.
    static QWidget* cardIcon(const QString& stateKey, QWidget* parent = nullptr);
    // The name an uploading card shows: the current upload's patient, when that upload is this
    // appointment's.
    static std::optional<QString> nameOverride(const AppointmentDetails& appointment);

signals:
    void tapped();
    void menuChosen(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AppointmentDetails m_appointment;
    QString m_stateKey;
    bool m_read = false;
    bool m_uploading = false;
    bool m_pressed = false;
};
