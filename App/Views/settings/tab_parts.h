#pragma once

#include <QAbstractButton>
#include <QString>

class QWidget;

// The images of the settings tabs.
struct TabImages {
    static inline const QString privacy = QStringLiteral(":/settings_tabs/privacy.svg");
    static inline const QString clock = QStringLiteral(":/settings_tabs/clock.svg");
    static inline const QString clear = QStringLiteral(":/settings_tabs/clear.svg");
};

// An on/off switch: a rounded track with a knob, filled in the highlight colour while on. Space and a
// click toggle it, like a check box.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToggleSwitch)
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The loader that fills a tab while its data load.
QWidget* tabLoader(const QString& objectName, QWidget* parent);
