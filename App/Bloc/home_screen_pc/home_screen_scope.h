#pragma once

#include "Bloc/home_screen_pc/between_list_and_record_bloc.h"
#include "Bloc/home_screen_pc/chat_open_bloc.h"
#include "Bloc/home_screen_pc/home_screen_pc_bloc.h"
#include "Bloc/home_screen_pc/pc_start_visit_bloc.h"
#include "Bloc/list/list_bloc.h"

#include <QPointer>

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
