#pragma once

#include "Bloc/bloc.h"

#include <qcoro/qcorotask.h>

#include <variant>

class ApiServices;

struct HipaaEvent {};
struct FetchHipaaStatus : HipaaEvent {};
struct ChangeHipaaStatus : HipaaEvent {
    bool value = false;
};

// Before anything is loaded.
struct HipaaInitial {
    bool value = false;
};
// A request is running; `value` is what the switch shows meanwhile.
struct HipaaLoading {
    bool value = false;
};
// The server's value, or the value after a save.
struct HipaaFecthed {
    bool value = false;
};
// The server's value could not be read, so there is none to show or change.
struct HipaaUnread {
    bool value = false;
};
using HipaaState = std::variant<HipaaInitial, HipaaLoading, HipaaFecthed, HipaaUnread>;

// The privacy tab's controller for the HIPAA compliance switch. Changes go one at a time and only once the
// server's value is known: a change asked for meanwhile is dropped, so the last answer is always the
// server's word on the last change sent.
class HipaaBloc : public Bloc<HipaaState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HipaaBloc)
public:
    explicit HipaaBloc(QObject* parent = nullptr);

    static bool valueOf(const HipaaState& state);
    // Whether the switch may be pressed now.
    static bool canChange(const HipaaState& state);

private:
    QCoro::Task<> fetch();
    QCoro::Task<> change(ChangeHipaaStatus event);

    ApiServices& m_api;
};
