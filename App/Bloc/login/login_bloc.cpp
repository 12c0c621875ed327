/*
 * Runs one sign-in per SignIn event: it emits LoginLoading, awaits the server, holds the loader 2
 * s more, then maps the SignInResult onto an end state.
 */
#include "Bloc/login/login_bloc.h"

#include "Services/api_services.h"
#include "Utils/delays.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {

// The loader stays up this long after the server's answer, whatever it was.
constexpr auto kAfterAnswer = 2s;

} // namespace

LoginBloc::LoginBloc(ApiServices& api, QObject* parent)
    : Bloc<LoginState>(LoginInitial{}, parent)
    , m_api(api) {
    on<SignIn>([this](SignIn event) { return signIn(std::move(event)); });
}

bool LoginBloc::isBusy() const {
    // LoginSignedIn counts as busy, so once a sign-in passes every later SignIn is ignored.
    return std::holds_alternative<LoginLoading>(state()) || std::holds_alternative<LoginSignedIn>(state());
}

QCoro::Task<> LoginBloc::signIn(SignIn event) {
    if (isBusy())
        co_return;
    QPointer<LoginBloc> self(this);
    emitState(LoginLoading{});
    const SignInResult result = co_await m_api.login(std::move(event.password), std::move(event.email));
    if (!self)
        co_return;
    // The pause follows every result, refusals and unreachable servers included.
    co_await Delays::wait(kAfterAnswer);
    if (!self)
        co_return;
    switch (result) {
    case SignInResult::SignedIn:
        emitState(LoginSignedIn{});
        break;
    case SignInResult::Refused:
        emitState(LoginRefused{});
        break;
    case SignInResult::Unreachable:
        emitState(LoginUnanswered{LoginUnanswered::Reason::Unreachable});
        break;
    case SignInResult::UntrustedServer:
        emitState(LoginUnanswered{LoginUnanswered::Reason::UntrustedServer});
        break;
    }
}
