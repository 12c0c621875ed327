#pragma once

#include "Bloc/bloc.h"

#include <variant>

struct HomeScreenPcEvent {};
// 0: the work pane shows the visit area (visit part or note panel); 1: the new-appointment form.
struct ChangeTab : HomeScreenPcEvent {
    int index = 0;
};
// A visit has just started: the visit area stays in front.
struct ShowStatic : HomeScreenPcEvent {};

struct HomeScreenPcStateBase {};
struct CurrentTab : HomeScreenPcStateBase {
    int index = 0;
};
// Treated by the home screen like CurrentTab 0.
struct ShowStaticTab : HomeScreenPcStateBase {};
using HomeScreenPcState = std::variant<CurrentTab, ShowStaticTab>;

// The home screen's tab controller: whether the work pane shows the new-appointment form.
class HomeScreenPcBloc : public Bloc<HomeScreenPcState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeScreenPcBloc)
public:
    explicit HomeScreenPcBloc(QObject* parent = nullptr);

    // The form is in front only for CurrentTab 1.
    bool showsAppointmentForm() const;
};
