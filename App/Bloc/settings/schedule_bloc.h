#pragma once

#include "Bloc/bloc.h"
#include "Models/schedule_model.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <variant>

class ApiServices;
class UserMessages;

struct ScheduleEvent {};
// Load the week.
struct GetDocSchedule : ScheduleEvent {};
// Store the week.
struct SetDocSchedule : ScheduleEvent {
    QList<ScheduleModel> week;
};

struct ScheduleLoading {};
struct ScheduleLoaded {
    QList<ScheduleModel> week;
};
using ScheduleState = std::variant<ScheduleLoading, ScheduleLoaded>;

// The weekly availability screen's controller. A stored week is loaded again, so the screen shows what the
// server now holds; a week the server did not store comes back as it was sent, with a message, so the
// provider's edits stay. Only the newest request is shown.
class ScheduleBloc : public Bloc<ScheduleState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleBloc)
public:
    explicit ScheduleBloc(QObject* parent = nullptr);

    static constexpr QLatin1StringView saveFailedMessage{"Could not save schedule"};

private:
    QCoro::Task<> load();
    QCoro::Task<> save(SetDocSchedule event);

    ApiServices& m_api;
    UserMessages& m_messages;
    quint64 m_latest = 0;
};
