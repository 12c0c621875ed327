#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class Navigator;
class QStackedWidget;

// The root view: the page stack that every route is shown in.
class MyApp : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyApp)
public:
    static constexpr const char* kTitle = "NWIS";
    static constexpr const char* kInitialRoute = "/";

    explicit MyApp(QWidget* parent = nullptr);
    ~MyApp() override;

    Navigator& navigator() { return *m_navigator; }

private:
    QStackedWidget* m_stack;
    Navigator* m_navigator;
};

// The application's entry point, run by the host once its window and plug-ins exist. Completes with
// true when the root view runs in `applicationView`; on a failed start-up step it has logged the
// failure, told the user and asked the event loop to exit with a non-zero code.
QCoro::Task<bool> appMain(QWidget* applicationView);
