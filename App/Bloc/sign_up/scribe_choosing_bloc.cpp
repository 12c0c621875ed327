/*
 * Answers each FetchScribes by showing loading, pausing two seconds, then fetching the scribe list
 * and showing it.
 */
#include "Bloc/sign_up/scribe_choosing_bloc.h"

#include "Services/api_services.h"
#include "Utils/delays.h"

#include <QPointer>

namespace {

constexpr std::chrono::milliseconds kFirstPause{2000};

} // namespace

ScribeChoosingBloc::ScribeChoosingBloc(ApiServices& api, QObject* parent)
    : Bloc<ScribeChoosingState>(ScribesLoading{}, parent)
    , m_api(api) {
    on<FetchScribes>([this](FetchScribes event) { return fetch(event); });
}

QCoro::Task<> ScribeChoosingBloc::fetch(FetchScribes) {
    QPointer<ScribeChoosingBloc> self(this);
    emitState(ScribesLoading{});
    co_await Delays::wait(kFirstPause);
    // After the pause, a destroyed or closed bloc asks nothing of the server. After the fetch,
    // only destruction is checked.
    if (!self || isClosed())
        co_return;
    QList<ScribeModel> scribes = co_await m_api.getScribeList();
    if (!self)
        co_return;
    emitState(ScribesLoaded{std::move(scribes)});
}
