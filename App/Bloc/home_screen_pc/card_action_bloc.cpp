/*
 * Runs a card's menu action as a small state machine. onRun ignores choices while Working and
 * refuses them while offline. It parks a deletion in m_asked behind Working{true}, and otherwise
 * starts runAction without waiting. onAnswer resumes or drops the parked deletion. runAction emits
 * Working{false}, awaits the action and then the counter refresh, then emits Ended and shows a
 * banner or "Something went wrong !".
 */
#include "Bloc/home_screen_pc/card_action_bloc.h"

#include "Services/local_datas.h"
#include "Services/user_messages.h"
#include "Utils/logging.h"

#include <QPointer>

#include <exception>

using card_action::AnswerDeletion;
using card_action::Ended;
using card_action::Idle;
using card_action::RunCardAction;
using card_action::Working;
using Action = AppointmentCardActions::Action;

namespace {

// The banner for an action the server took.
QString bannerFor(Action action) {
    // For example, Restore gives "Added to Restore" and PostInEhr gives "Added to Posted in EHR".
    switch (action) {
    case Action::UnpostInEhr:
        return QStringLiteral("Removed from EHR!");
    case Action::Delete:
        return QStringLiteral("Deleted Successfully.");
    default:
        return QStringLiteral("Added to %1").arg(AppointmentCardActions::labelOf(action));
    }
}

} // namespace

CardActionBloc::CardActionBloc(AppointmentCardActions& actions, LocalDatas& session, UserMessages& messages,
                               QObject* parent)
    : Bloc<card_action::CardActionState>(Idle{}, parent)
    , m_actions(actions)
    , m_session(session)
    , m_messages(messages) {
    on<RunCardAction>([this](RunCardAction event) { onRun(std::move(event)); });
    on<AnswerDeletion>([this](AnswerDeletion event) { onAnswer(event); });
}

CardActionBloc::~CardActionBloc() = default;

void CardActionBloc::onRun(RunCardAction event) {
    // The loader is modal; a choice that still reaches here while one runs is not a second action.
    if (std::holds_alternative<Working>(state()))
        return;
    // Offline gives only a transient message; the state is left as it is, so no loader appears.
    if (!m_session.isInternetOn) {
        m_messages.showTransient(QStringLiteral("You are offline now !"));
        return;
    }
    if (event.action == Action::Delete) {
        m_asked = std::move(event);
        emitState(Working{true});
        return;
    }
    auto task = runAction(std::move(event));
    Q_UNUSED(task);
}

void CardActionBloc::onAnswer(AnswerDeletion event) {
    // An answer with no question pending, such as a repeated answer, is ignored.
    if (!m_asked)
        return;
    RunCardAction asked = std::move(*m_asked);
    // The question is cleared before anything runs, so a second answer cannot run the deletion
    // twice.
    m_asked.reset();
    if (!event.confirmed) {
        emitState(Ended{false});
        return;
    }
    auto task = runAction(std::move(asked));
    Q_UNUSED(task);
}

QCoro::Task<> CardActionBloc::runAction(RunCardAction event) {
    QPointer self(this);
    emitState(Working{false});
    bool accepted = false;
    bool failed = false;
    try {
        accepted = co_await m_actions.run(event.action, event.appointmentId);
        if (!self)
            co_return;
        // The counters are refreshed even when the server refused the action.
        co_await m_actions.refreshCounts(event.day);
        if (!self)
            co_return;
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        toLog(QString::fromUtf8(error.what()), QStringLiteral("card action failed "));
        failed = true;
    }
    // The result is Ended{true} only when both awaits finished without throwing, so the pane knows
    // the counters are new.
    emitState(Ended{!failed});
    if (failed) {
        m_messages.showRefusal(QStringLiteral("Something went wrong !"));
        co_return;
    }
    // A refusal was shown by the server call; an EHR request it did not take shows nothing.
    if (accepted)
        m_messages.showBanner(bannerFor(event.action));
}
