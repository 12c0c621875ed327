#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;
class QTimer;

// The resend countdown: " 2:00" down to " 0:01" once a second, then the run-out element (the resend
// button); tapping that starts the countdown again and runs the action.
class ExpiryTimer : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExpiryTimer)
public:
    ExpiryTimer(QWidget* runOut, int seconds, std::function<void()> onTap, QWidget* parent = nullptr);
    ~ExpiryTimer() override;

    // Whole minutes, ":" and two-digit seconds: 120 "2:00", 65 "1:05", 5 "0:05".
    static QString formatTime(int seconds);

    int secondsLeft() const { return m_secondsLeft; }
    // The value the display shows.
    int lastPublished() const { return m_published; }
    bool isTicking() const;

signals:
    void published(int seconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startTimer();
    void tick();
    void publish(int seconds);
    void runOutTapped();

    int m_length;
    int m_secondsLeft;
    int m_published;
    std::function<void()> m_onTap;
    QTimer* m_timer;
    QLabel* m_label;
    QWidget* m_runOut;
    QStackedLayout* m_stack;
};
