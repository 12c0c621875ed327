#pragma once

#include <QWidget>

class QGraphicsDropShadowEffect;
class QVariantAnimation;

// A card that lifts while the pointer is over it: moved by `lift` (negative is up) and raised from
// elevation 10 to 14, animated over 200 ms.
class CustomCursorAnimatorWidget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomCursorAnimatorWidget)
public:
    explicit CustomCursorAnimatorWidget(QWidget* child, int lift = -10, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QWidget* card() const { return m_card; }
    // The card's current offset from its resting place.
    double offset() const { return m_progress * m_lift; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(bool hovered);
    void place();
    int margin() const;

    int m_lift;
    bool m_hovered = false;
    double m_progress = 0.0;
    QWidget* m_card;
    QGraphicsDropShadowEffect* m_shadow;
    QVariantAnimation* m_animation;
};
