#pragma once

#include "Bloc/bloc.h"
#include "Models/feedback_model.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <variant>

class ApiServices;

// The ticket list's controller has states named the same; these are FeedbackBloc's own.
namespace feedback {

struct FeedbackEvent {};
// Reload the provider's feedback entries.
struct FecthFeedBack : FeedbackEvent {};
// Send a new entry, then reload.
struct SendFeedBack : FeedbackEvent {
    QString text;
};

struct LoadingState {};
struct LoadedState {
    QList<FeedbackModel> entries; // in the server's order
};
using FeedbackState = std::variant<LoadingState, LoadedState>;

} // namespace feedback

// The feedback page's controller. Each load and each send passes through LoadingState; a send reloads the
// list whatever the server answered (a refusal shows the server's words). Only the newest load is shown.
class FeedbackBloc : public Bloc<feedback::FeedbackState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeedbackBloc)
public:
    explicit FeedbackBloc(ApiServices& api, QObject* parent = nullptr);

private:
    QCoro::Task<> fecthFeedBack();
    QCoro::Task<> sendFeedBack(feedback::SendFeedBack event);
    QCoro::Task<> reload(quint64 request);

    ApiServices& m_api;
    quint64 m_latest = 0;
};
