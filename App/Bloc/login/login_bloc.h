#pragma once

#include "Bloc/bloc.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <variant>

class ApiServices;

struct LoginInitial {};
// A sign-in runs (and the 2-s pause after it).
struct LoginLoading {};
// The server answered without a session.
struct LoginRefused {};
// The sign-in got no answer.
struct LoginUnanswered {
    enum class Reason { Unreachable, UntrustedServer };
    Reason reason = Reason::Unreachable;
};
struct LoginSignedIn {};
using LoginState = std::variant<LoginInitial, LoginLoading, LoginRefused, LoginUnanswered, LoginSignedIn>;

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
    explicit LoginBloc(ApiServices& api, QObject* parent = nullptr);

    bool isBusy() const;

private:
    QCoro::Task<> signIn(SignIn event);

    ApiServices& m_api;
};
