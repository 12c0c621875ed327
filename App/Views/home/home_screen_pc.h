#pragma once

#include "Bloc/home_screen_pc/home_screen_scope.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <qcoro/qcorotask.h>

class CustomAppBar;
class Debouncer;
class PcExistingListPart;
class QScrollArea;

// The page of "/home": the app bar over the appointment list pane and the work pane. It creates the
// controllers the panes share and keeps them for its own lifetime; while the new-appointment form or a
// recorder is open, a tap on the list first asks whether to leave.
class HomeScreenPc : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeScreenPc)
public:
    // `tabs` is the route's controller; the screen takes it over and closes it when it goes.
    explicit HomeScreenPc(HomeScreenPcBloc* tabs, QWidget* parent = nullptr);
    ~HomeScreenPc() override;

    HomeScreenScope scope() const { return m_scope; }
    // The controllers of the home screen that holds `widget`; null pointers outside one.
    static HomeScreenScope scopeOf(const QWidget* widget);

    // The list pane is 21% of the window's width; the work pane has the rest.
    static int listPaneWidth(int windowWidth) { return windowWidth * 21 / 100; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void renderWorkPane();
    void replaceWorkContent(QWidget* content);
    void renderGuard();
    QCoro::Task<> askToLeave();
    void relayout();

    HomeScreenScope m_scope;
    CustomAppBar* m_appBar;
    QScrollArea* m_body;
    QWidget* m_row;
    QWidget* m_leftColumn;
    PcExistingListPart* m_listPart;
    QWidget* m_guard;
    QWidget* m_workPane;
    QPointer<QWidget> m_workContent;
    Debouncer* m_sizeDebouncer;
    QSize m_lastSize;
};
