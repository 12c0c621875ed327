#pragma once

#include <QStringList>
#include <QWidget>

class QPushButton;

// A multiple-choice list shown in a dialog: "Continue" closes the dialog with the ticked options, in
// the order in which they were ticked.
class CheckBoxSelector : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckBoxSelector)
public:
    explicit CheckBoxSelector(QStringList options, QWidget* parent = nullptr);

    QStringList selection() const { return m_selection; }

signals:
    void continued(const QStringList& selection);

private:
    void toggle(const QString& option, bool ticked);

    QStringList m_selection;
    QPushButton* m_continue;
};
