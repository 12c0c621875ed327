#include "Bloc/home_screen_pc/home_screen_scope.h"

#include "Bloc/home_screen_pc/between_list_and_record_bloc.h"
#include "Bloc/home_screen_pc/home_screen_pc_bloc.h"
#include "Bloc/home_screen_pc/pc_start_visit_bloc.h"

void HomeScreenScope::leaveVisit() const {
    if (tabs) {
        ChangeTab tab;
        tab.index = 0;
        tabs->add(tab);
    }
    if (startVisit)
        startVisit->add(CloseCurrentRecording{});
    if (selection)
        selection->add(BetweenListAndRecordEvent{std::nullopt});
}
