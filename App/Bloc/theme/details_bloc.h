#pragma once

#include "Bloc/bloc.h"

#include <QString>

// Other controllers have states named the same; these are DetailsBloc's own.
namespace details {

struct DetailsEvent {};
// The provider's data changed; `name` is the sender's and is not read.
struct DataChanged : DetailsEvent {
    QString name;
};

struct DetailsState {};
struct UpdateState : DetailsState {};

} // namespace details

// The application-wide "provider data changed" signal: every DataChanged emits a new UpdateState, so
// the views that listen rebuild.
class DetailsBloc : public Bloc<details::UpdateState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DetailsBloc)
public:
    explicit DetailsBloc(QObject* parent = nullptr);
};
