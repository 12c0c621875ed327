#pragma once

#include <QWidget>

class HipaaBloc;
class QLabel;
class ToggleSwitch;

// The settings tab "Privacy": the HIPAA compliance switch. It reads the server's value when it is built and
// can be changed only once that value is known, one change at a time.
class PrivacyScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrivacyScreen)
public:
    explicit PrivacyScreen(QWidget* parent = nullptr);
    ~PrivacyScreen() override;

    HipaaBloc* bloc() const { return m_bloc; }

private:
    void render();

    HipaaBloc* m_bloc;
    ToggleSwitch* m_switch;
    QWidget* m_notes;
    QLabel* m_unread;
};
