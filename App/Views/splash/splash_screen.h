#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class QSpacerItem;

// The initial route's page: the logo and a footer line, no controls. Once, when it is first inserted, it
// resumes a stored session behind the passcode and opens home, or opens the landing screen when no
// session token is stored.
class SplashScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SplashScreen)
public:
    explicit SplashScreen(QWidget* parent = nullptr);
    ~SplashScreen() override;

private:
    QCoro::Task<> decide();

    QSpacerItem* m_bottomGap;
    bool m_started = false;
};
