/*
 * Starts a visit after a one-second loading pause, then shows the player for a picked file or the
 * recorder otherwise. m_generation counts starts and closes. A start whose number no longer
 * matches after the pause emits nothing, so a later close or start wins.
 */
#include "Bloc/home_screen_pc/pc_start_visit_bloc.h"

#include "Utils/delays.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {

constexpr auto kStartDelay = 1000ms;

} // namespace

PCStartVisitBloc::PCStartVisitBloc(QObject* parent)
    : Bloc<PCStartVisitState>(StartVisitInitial{}, parent) {
    on<StartVisit>([this](StartVisit event) { return onStartVisit(std::move(event)); });
    on<CloseCurrentRecording>([this](CloseCurrentRecording) {
        // Bumping the generation cancels any start that is still in its pause.
        ++m_generation;
        emitState(StartVisitInitial{});
    });
}

QCoro::Task<> PCStartVisitBloc::onStartVisit(StartVisit event) {
    QPointer self(this);
    const std::uint64_t generation = ++m_generation;
    emitState(StartVisitLoading{});
    co_await Delays::wait(kStartDelay);
    if (!self || generation != m_generation)
        co_return;
    if (event.kind == RecordTypes::upload) {
        if (!event.filePath) {
            // A picked-file visit without its file cannot be played; the pane goes back to its start.
            emitState(StartVisitInitial{});
            co_return;
        }
        ShowPlayer player;
        player.appointment = std::move(event.appointment);
        player.filePath = *event.filePath;
        emitState(std::move(player));
        co_return;
    }
    ShowRecorder recorder;
    recorder.appointment = std::move(event.appointment);
    // Any kind other than dictate and upload gives isDictate false.
    recorder.isDictate = event.kind == RecordTypes::dictate;
    emitState(std::move(recorder));
}
