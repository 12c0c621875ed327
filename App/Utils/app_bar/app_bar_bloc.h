#pragma once

#include "Bloc/bloc.h"

// The app bar's own state: one flag that starts false; nothing sends it an event.
struct AppBarState {
    bool flag = false;
};

class AppBarBloc : public Bloc<AppBarState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppBarBloc)
public:
    explicit AppBarBloc(QObject* parent = nullptr)
        : Bloc<AppBarState>(AppBarState{}, parent) {}
};
