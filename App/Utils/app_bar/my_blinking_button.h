#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QString>

// The offline marker: a label on a coloured pill whose opacity runs from 0 to 1 and back, 1 s each way,
// for as long as it is shown. Tapping it does nothing.
class MyBlinkingButton : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyBlinkingButton)
public:
    MyBlinkingButton(const QString& label, const QColor& color, QWidget* parent = nullptr);

    bool isBlinking() const { return m_animationController != nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The pill is the caller's colour in both themes; the text's white comes from the sheet.
    QColor m_color;
    QPointer<QPropertyAnimation> m_animationController;
};
