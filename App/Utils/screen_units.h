#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Sizes relative to the window: percentages of its width and height, and points scaled with its size.
// The host window's size feeds it on every resize.
class ScreenUnits : public QObject {
    Q_OBJECT
public:
    static ScreenUnits& instance();

    // Percent of the window's width / height, in logical pixels.
    static double w(double percent);
    static double h(double percent);
    // A font or spacing size in points, scaled by how much larger the window is than its minimum.
    static double sp(double points);

    QSize windowSize() const { return m_size; }

    // Follows the widget's size from now on.
    void track(QWidget* window);
    void setWindowSize(QSize size);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScreenUnits();
    QSize m_size;
};
