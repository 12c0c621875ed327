/*
 * Posts the leave-visit events only to controllers that still exist, skipping any that are gone.
 */
#include "Bloc/home_screen_pc/home_screen_scope.h"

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
