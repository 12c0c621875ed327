/*
 * Runs the schedule screen's load and save requests as coroutines for GetDocSchedule and
 * SetDocSchedule. Both take a new m_latest number before awaiting, so an answer that arrives after
 * a newer request started is dropped. The QPointer stops a bloc destroyed during the wait from
 * being touched.
 */
#include "Bloc/settings/schedule_bloc.h"

#include "Services/api_services.h"
#include "Services/service_registry.h"
#include "Services/user_messages.h"
#include "Utils/logging.h"

#include <QPointer>

ScheduleBloc::ScheduleBloc(QObject* parent)
    : Bloc<ScheduleState>(ScheduleLoading{}, parent)
    , m_api(getIt<ApiServices>())
    , m_messages(getIt<UserMessages>()) {
    on<GetDocSchedule>([this](GetDocSchedule) { return load(); });
    on<SetDocSchedule>([this](SetDocSchedule event) { return save(std::move(event)); });
}

QCoro::Task<> ScheduleBloc::load() {
    QPointer<ScheduleBloc> self(this);
    const quint64 request = ++m_latest;
    emitState(ScheduleLoading{});
    QList<ScheduleModel> week = co_await m_api.getDocSchedule();
    if (!self || request != m_latest)
        co_return;
    emitState(ScheduleLoaded{std::move(week)});
}

QCoro::Task<> ScheduleBloc::save(SetDocSchedule event) {
    QPointer<ScheduleBloc> self(this);
    const quint64 request = ++m_latest;
    emitState(ScheduleLoading{});
    const bool stored = co_await m_api.setDocSchedule(event.week);
    if (!self || request != m_latest)
        co_return;
    if (stored) {
        toLog(QStringLiteral("Schedule Updated"));
        // The reload takes its own, newer request number and shows Loading again before the
        // server's stored week arrives.
        co_await load();
        co_return;
    }
    m_messages.showRefusal(QString(saveFailedMessage));
    emitState(ScheduleLoaded{std::move(event.week)});
}
