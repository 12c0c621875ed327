#pragma once

#include "Bloc/bloc.h"
#include "Models/appointment_details.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// The kind of a visit recording.
enum class RecordTypes { record, dictate, upload };

struct PCStartVisitEvent {};
struct StartVisit : PCStartVisitEvent {
    RecordTypes kind = RecordTypes::record;
    std::optional<QString> filePath; // the picked file, for `upload` only
    std::optional<AppointmentDetails> appointment;
};
// Leaves the current visit: the visit part returns to its start and nothing is saved.
struct CloseCurrentRecording : PCStartVisitEvent {};

struct PCStartVisitStateBase {};
struct StartVisitInitial : PCStartVisitStateBase {};
struct StartVisitLoading : PCStartVisitStateBase {};
struct ShowRecorder : PCStartVisitStateBase {
    std::optional<AppointmentDetails> appointment;
    bool isDictate = false;
};
struct ShowPlayer : PCStartVisitStateBase {
    std::optional<AppointmentDetails> appointment;
    QString filePath;
};
using PCStartVisitState = std::variant<StartVisitInitial, StartVisitLoading, ShowRecorder, ShowPlayer>;

// The visit-start controller shared by the home screen and its visit part.
class PCStartVisitBloc : public Bloc<PCStartVisitState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PCStartVisitBloc)
public:
    explicit PCStartVisitBloc(QObject* parent = nullptr);

    // While it lasts the home screen covers its list with the leave guard.
    bool showsRecorder() const { return std::holds_alternative<ShowRecorder>(state()); }

private:
    QCoro::Task<> onStartVisit(StartVisit event);

    // A start that is still in its 1 s wait when the visit is left, or another start begins, is dropped,
    // so a recorder never appears over a pane that has already gone back to its start.
    std::uint64_t m_generation = 0;
};
