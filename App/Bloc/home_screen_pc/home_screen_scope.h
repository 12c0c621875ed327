#pragma once

#include <QPointer>

class BetweenListAndRecordBloc;
class ChatOpenBloc;
class HomeScreenPcBloc;
class ListBloc;
class PCStartVisitBloc;

// The controllers the home screen shares with the panes inside it. The panes never call each other;
// they post events to these. Each pointer is null once the home screen has gone.
struct HomeScreenScope {
    QPointer<HomeScreenPcBloc> tabs;
    QPointer<BetweenListAndRecordBloc> selection;
    QPointer<ListBloc> list;
    QPointer<PCStartVisitBloc> startVisit;
    QPointer<ChatOpenBloc> chatOpen;

    bool isValid() const { return tabs && selection && list && startVisit && chatOpen; }

    // Leaving a visit or the new-appointment form, always in this order: the visit area to the front
    // (ChangeTab 0), the visit part back to its start (CloseCurrentRecording), the selection cleared.
    void leaveVisit() const;
};
