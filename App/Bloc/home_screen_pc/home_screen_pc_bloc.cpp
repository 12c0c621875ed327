/*
 * Tracks what the work pane shows. ChangeTab logs the index and sets it, and ShowStatic switches
 * to ShowStaticTab.
 */
#include "Bloc/home_screen_pc/home_screen_pc_bloc.h"

#include "Utils/logging.h"

HomeScreenPcBloc::HomeScreenPcBloc(QObject* parent)
    : Bloc<HomeScreenPcState>(CurrentTab{}, parent) {
    on<ChangeTab>([this](ChangeTab event) {
        toLog(QStringLiteral("Tab changed to %1").arg(event.index));
        CurrentTab tab;
        tab.index = event.index;
        emitState(tab);
    });
    on<ShowStatic>([this](ShowStatic) { emitState(ShowStaticTab{}); });
}

bool HomeScreenPcBloc::showsAppointmentForm() const {
    const auto* tab = std::get_if<CurrentTab>(&state());
    // ShowStaticTab and any index other than 1 give false.
    return tab && tab->index == 1;
}
