#pragma once

#include "Bloc/bloc.h"
#include "Models/appointment_details.h"

#include <optional>

// Selects an appointment of the list, or clears the selection with none.
struct BetweenListAndRecordEvent {
    std::optional<AppointmentDetails> appointment;
};

// The home screen's selection controller: the appointment selected in the list, or none.
class BetweenListAndRecordBloc : public Bloc<std::optional<AppointmentDetails>> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BetweenListAndRecordBloc)
public:
    explicit BetweenListAndRecordBloc(QObject* parent = nullptr);
};
