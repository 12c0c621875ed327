/*
 * Loads and saves the HIPAA switch. fetch shows HipaaLoading, then HipaaFecthed with the server's
 * value or HipaaUnread. change shows the requested value while saving and ends with that value if
 * accepted, or its opposite if refused.
 */
#include "Bloc/settings/hipaa_bloc.h"

#include "Services/api_services.h"
#include "Services/service_registry.h"

#include <QPointer>

HipaaBloc::HipaaBloc(QObject* parent)
    : Bloc<HipaaState>(HipaaInitial{}, parent)
    , m_api(getIt<ApiServices>()) {
    on<FetchHipaaStatus>([this](FetchHipaaStatus) { return fetch(); });
    on<ChangeHipaaStatus>([this](ChangeHipaaStatus event) { return change(event); });
}

// Every state has a `value` member, so one generic lambda reads it from any of them.
bool HipaaBloc::valueOf(const HipaaState& state) {
    return std::visit([](const auto& s) { return s.value; }, state);
}

bool HipaaBloc::canChange(const HipaaState& state) {
    return std::holds_alternative<HipaaFecthed>(state);
}

QCoro::Task<> HipaaBloc::fetch() {
    // A fetch asked for while any request runs is dropped.
    if (std::holds_alternative<HipaaLoading>(state()))
        co_return;
    QPointer<HipaaBloc> self(this);
    emitState(HipaaLoading{false});
    const std::optional<bool> value = co_await m_api.hipaaStatus();
    if (!self)
        co_return;
    if (value)
        emitState(HipaaFecthed{*value});
    else
        emitState(HipaaUnread{});
}

QCoro::Task<> HipaaBloc::change(ChangeHipaaStatus event) {
    if (!canChange(state()))
        co_return;
    QPointer<HipaaBloc> self(this);
    emitState(HipaaLoading{event.value});
    const bool accepted = co_await m_api.hipaaComplainceActivate(event.value);
    if (!self)
        co_return;
    // Asking for true and being refused gives HipaaFecthed{false}.
    emitState(HipaaFecthed{accepted ? event.value : !event.value});
}
