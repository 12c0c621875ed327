#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

// The rounded bubble (radius 15, no pointer) painted behind a child, such as a template's
// description: filled, then outlined 0.5 wide. The child, padded by 10 px and at most 400 px wide,
// decides the size.
class CustomToolTipContainer : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomToolTipContainer)
public:
    CustomToolTipContainer(QWidget* child, QColor fill, QColor outline, QWidget* parent = nullptr);

    static QPainterPath bubblePath(const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_outline;
};
