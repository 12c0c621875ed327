#pragma once

#include <QObject>
#include <QString>

#include <chrono>

class QTimer;

// The periodic beat of an animation (a headline that changes every 2 s). In the application it is a
// timer at the scaled period; tests switch sources to manual and step them, so no test waits for a beat.
class TickSource : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TickSource)
public:
    TickSource(std::chrono::milliseconds period, QObject* parent);
    ~TickSource() override;

    // One beat now.
    void tick();
    bool isRunning() const;

    // Sources made from now on only beat when stepped.
    static void setManualForTests(bool manual);

signals:
    void ticked();

private:
    QTimer* m_timer = nullptr;
};
