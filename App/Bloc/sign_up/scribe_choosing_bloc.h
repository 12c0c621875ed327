#pragma once

#include "Bloc/bloc.h"
#include "Models/scribe_model.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <variant>

class ApiServices;

struct FetchScribes {};

struct ScribesLoading {};
struct ScribesLoaded {
    QList<ScribeModel> scribes; // in the server's order; empty when the list could not be had
};
using ScribeChoosingState = std::variant<ScribesLoading, ScribesLoaded>;

// The scribes offered during onboarding: after a fixed 2 s pause, the server's list, fetched without a
// session.
class ScribeChoosingBloc : public Bloc<ScribeChoosingState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScribeChoosingBloc)
public:
    explicit ScribeChoosingBloc(ApiServices& api, QObject* parent = nullptr);

private:
    QCoro::Task<> fetch(FetchScribes event);

    ApiServices& m_api;
};
