#pragma once

#include "Bloc/bloc.h"
#include "Bloc/home_screen_pc/appointment_card_actions.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

class LocalDatas;
class UserMessages;

// Other controllers have states named the same; these are CardActionBloc's own.
namespace card_action {

struct CardActionEvent {};
// A card's menu choice, for the appointment and the day the pane lists.
struct RunCardAction : CardActionEvent {
    AppointmentCardActions::Action action = AppointmentCardActions::Action::Read;
    QString appointmentId;
    std::optional<QDateTime> day;
};
// The provider's answer to the deletion question.
struct AnswerDeletion : CardActionEvent {
    bool confirmed = false;
};

struct Idle {};
// The modal loader is up. While `askingDeletion`, the deletion waits for AnswerDeletion; otherwise the
// action runs and the name search has been given up.
struct Working {
    bool askingDeletion = false;
};
// The action has ended, or the deletion was declined: the loader goes and the list is reloaded. With
// `countsRefreshed` the session's counters are new, so the selected label follows them.
struct Ended {
    bool countsRefreshed = false;
};
using CardActionState = std::variant<Idle, Working, Ended>;

} // namespace card_action

// The workflow of a card's menu: the offline check, the deletion question, the action, the counters and
// the banner that says what happened. The pane shows the loader and asks the question as the states say
// and reloads its list at Ended; anything that goes wrong on the way ends the same way, with "Something
// went wrong !".
class CardActionBloc : public Bloc<card_action::CardActionState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardActionBloc)
public:
    CardActionBloc(AppointmentCardActions& actions, LocalDatas& session, UserMessages& messages,
                   QObject* parent = nullptr);
    ~CardActionBloc() override;

private:
    void onRun(card_action::RunCardAction event);
    void onAnswer(card_action::AnswerDeletion event);
    QCoro::Task<> runAction(card_action::RunCardAction event);

    AppointmentCardActions& m_actions;
    LocalDatas& m_session;
    UserMessages& m_messages;
    // The deletion that waits for its answer.
    std::optional<card_action::RunCardAction> m_asked;
};
