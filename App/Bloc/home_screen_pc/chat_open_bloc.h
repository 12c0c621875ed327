#pragma once

#include "Bloc/bloc.h"

// Opens (true) or closes (false) the scribe-chat panel of the visit part.
struct OpenChat {
    bool open = false;
};

// Whether the scribe-chat panel of the visit part is open; starts closed.
class ChatOpenBloc : public Bloc<bool> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatOpenBloc)
public:
    explicit ChatOpenBloc(QObject* parent = nullptr);
};
