/*
 * Loads the feedback list, or sends an entry and then loads the list, always through reload. Both
 * take a request number before emitting Loading and pass it to reload. reload drops the answer if
 * a newer load or send started in the meantime.
 */
#include "Bloc/tickets/feedback_bloc.h"

#include "Services/api_services.h"

#include <QPointer>

FeedbackBloc::FeedbackBloc(ApiServices& api, QObject* parent)
    : Bloc<feedback::FeedbackState>(feedback::LoadingState{}, parent)
    , m_api(api) {
    on<feedback::FecthFeedBack>([this](feedback::FecthFeedBack) { return fecthFeedBack(); });
    on<feedback::SendFeedBack>([this](feedback::SendFeedBack event) { return sendFeedBack(std::move(event)); });
}

QCoro::Task<> FeedbackBloc::fecthFeedBack() {
    const quint64 request = ++m_latest;
    emitState(feedback::LoadingState{});
    co_await reload(request);
}

QCoro::Task<> FeedbackBloc::sendFeedBack(feedback::SendFeedBack event) {
    QPointer<FeedbackBloc> self(this);
    const quint64 request = ++m_latest;
    emitState(feedback::LoadingState{});
    // The send's result is not checked. The reload follows anyway, and the number taken before the
    // send still decides whether its list is shown.
    co_await m_api.sendFeedBack(std::move(event.text));
    if (!self)
        co_return;
    co_await reload(request);
}

QCoro::Task<> FeedbackBloc::reload(quint64 request) {
    QPointer<FeedbackBloc> self(this);
    QList<FeedbackModel> entries = co_await m_api.getFeedbacks();
    if (!self || request != m_latest)
        co_return;
    emitState(feedback::LoadedState{std::move(entries)});
}
