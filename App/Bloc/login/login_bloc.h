#pragma once

#include "Bloc/bloc.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <variant>

struct LoginInitial {};
// A sign-in runs (and the 2-s pause after it).
struct LoginLoading {};
struct LoginRefused {};
struct LoginSignedIn {};
using LoginState = std::variant<LoginInitial, LoginLoading, LoginRefused, LoginSignedIn>;

// The password and the e-mail address exactly as typed.
struct SignIn {
    QString password;
    QString email;
};

// The sign-in form's controller: one sign-in at a time; after a passed one it takes no other.
class LoginBloc : public Bloc<LoginState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginBloc)
public:
    explicit LoginBloc(QObject* parent = nullptr);

    bool isBusy() const;

private:
    QCoro::Task<> signIn(SignIn event);
};
