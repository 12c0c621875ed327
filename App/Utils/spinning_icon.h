#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

// The gradient gear that turns clockwise once every 3 s for as long as it is shown.
class SpinningIcon : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpinningIcon)
public:
    explicit SpinningIcon(QWidget* parent = nullptr);

    bool isSpinning() const;
    double angle() const { return m_angle; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_turn;
    QPixmap m_gear;
    double m_angle = 0.0;
};
