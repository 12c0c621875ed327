/*
 * Holds the list's selected appointment, starting with none. Each event replaces it, and nullopt
 * clears it.
 */
#include "Bloc/home_screen_pc/between_list_and_record_bloc.h"

BetweenListAndRecordBloc::BetweenListAndRecordBloc(QObject* parent)
    : Bloc<std::optional<AppointmentDetails>>(std::nullopt, parent) {
    on<BetweenListAndRecordEvent>([this](BetweenListAndRecordEvent event) { emitState(std::move(event.appointment)); });
}
