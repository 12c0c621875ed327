/*
 * Turns each DataChanged into a fresh, empty UpdateState and ignores the event's fields.
 */
#include "Bloc/theme/details_bloc.h"

DetailsBloc::DetailsBloc(QObject* parent)
    : Bloc<details::UpdateState>(details::UpdateState{}, parent) {
    on<details::DataChanged>([this](details::DataChanged) { emitState(details::UpdateState{}); });
}
