#pragma once

#include <QWidget>

// The loading animation: a ring turning in the primary colour, in a square of `size` pixels.
class LoaderSpinner : public QWidget {
    Q_OBJECT
public:
    explicit LoaderSpinner(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_angle = 0;
};
