#pragma once

#include <QWidget>

class QLabel;

// A screen's top bar: the back control, which pops the screen's route, and an optional title.
class BackTopBar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackTopBar)
public:
    BackTopBar(const QString& title, QWidget* screen);

    QLabel* title() const { return m_title; }

private:
    QLabel* m_title = nullptr;
};
