/*
 * Counts down from a given number of seconds on a one-second timer scaled by Delays. The time left
 * is shown in a label, and once zero is published a stacked layout switches to the run-out widget;
 * every shown value is also emitted through published. A tap on the run-out widget, either a
 * button's click or a left-button release caught by the event filter, counts only while zero is
 * shown. It resets the count to the full length, restarts the timer and runs the tap action.
 */
#include "Utils/expiry_timer.h"

#include "Services/local_datas.h"
#include "Utils/delays.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QTimer>

using namespace std::chrono_literals;

ExpiryTimer::ExpiryTimer(QWidget* runOut, int seconds, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_length(seconds)
    , m_secondsLeft(seconds)
    , m_published(seconds)
    , m_onTap(std::move(onTap))
    , m_timer(new QTimer(this))
    , m_label(new QLabel(this))
    , m_runOut(runOut)
    , m_stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("expiryTimer"));
    m_label->setObjectName(QStringLiteral("expiryTimerLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(LocalDatas::deviceFontStyle());
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_label);
    if (m_runOut) {
        m_stack->addWidget(m_runOut);
        if (auto* button = qobject_cast<QAbstractButton*>(m_runOut))
            connect(button, &QAbstractButton::clicked, this, &ExpiryTimer::runOutTapped);
        else
            m_runOut->installEventFilter(this);
    }
    connect(m_timer, &QTimer::timeout, this, &ExpiryTimer::tick);
    publish(m_secondsLeft);
    startTimer();
}

ExpiryTimer::~ExpiryTimer() = default;

QString ExpiryTimer::formatTime(int seconds) {
    return QString::number(seconds / 60) + QLatin1Char(':') +
           QString::number(seconds % 60).rightJustified(2, QLatin1Char('0'));
}

bool ExpiryTimer::isTicking() const {
    return m_timer->isActive();
}

bool ExpiryTimer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_runOut && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_published == 0) {
        runOutTapped();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ExpiryTimer::startTimer() {
    // One timer only: starting it again replaces a running period.
    m_timer->start(Delays::scaled(1s));
}

void ExpiryTimer::tick() {
    // A count of 120 shows 2:00, then 1:59 on the first tick. The 120th tick publishes 0 and shows
    // the run-out widget, and the next tick stops the timer and publishes 0 again.
    if (m_secondsLeft < 1) {
        m_timer->stop();
        publish(0);
        return;
    }
    --m_secondsLeft;
    publish(m_secondsLeft);
}

void ExpiryTimer::publish(int seconds) {
    m_published = seconds;
    if (seconds >= 1) {
        m_label->setText(QLatin1Char(' ') + formatTime(seconds));
        m_stack->setCurrentWidget(m_label);
    } else if (m_runOut) {
        m_stack->setCurrentWidget(m_runOut);
    } else {
        // Without a run-out widget, zero leaves the label blank.
        m_label->clear();
    }
    emit published(seconds);
}

void ExpiryTimer::runOutTapped() {
    // Taps during the countdown are ignored, so the count cannot be restarted early.
    if (m_published != 0)
        return;
    m_secondsLeft = m_length;
    startTimer();
    if (m_onTap)
        m_onTap();
}
