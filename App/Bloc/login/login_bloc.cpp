#include "Bloc/login/login_bloc.h"

#include "Services/api_services.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {

// The loader stays up this long after the server's answer, whatever it was.
constexpr auto kAfterAnswer = 2s;

} // namespace

LoginBloc::LoginBloc(QObject* parent)
    : Bloc<LoginState>(LoginInitial{}, parent) {
    on<SignIn>([this](SignIn event) { return signIn(std::move(event)); });
}

bool LoginBloc::isBusy() const {
    return std::holds_alternative<LoginLoading>(state()) || std::holds_alternative<LoginSignedIn>(state());
}

QCoro::Task<> LoginBloc::signIn(SignIn event) {
    if (isBusy())
        co_return;
    QPointer<LoginBloc> self(this);
    emitState(LoginLoading{});
    const bool signedIn = co_await getIt<ApiServices>().login(std::move(event.password), std::move(event.email));
    if (!self)
        co_return;
    co_await Delays::wait(kAfterAnswer);
    if (!self)
        co_return;
    if (signedIn)
        emitState(LoginSignedIn{});
    else
        emitState(LoginRefused{});
}
