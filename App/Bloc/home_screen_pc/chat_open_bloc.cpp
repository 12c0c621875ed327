/*
 * Holds the panel's open flag; each OpenChat replaces it.
 */
#include "Bloc/home_screen_pc/chat_open_bloc.h"

ChatOpenBloc::ChatOpenBloc(QObject* parent)
    : Bloc<bool>(false, parent) {
    on<OpenChat>([this](OpenChat event) { emitState(event.open); });
}
