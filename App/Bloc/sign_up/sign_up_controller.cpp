/*
 * Passes the sign-up form's calls to ApiServices and hands back its success flag. The controller
 * keeps no state beyond the service reference.
 */
#include "Bloc/sign_up/sign_up_controller.h"

#include "Services/api_services.h"

#include <QPointer>

SignUpController::SignUpController(ApiServices& api, QObject* parent)
    : QObject(parent)
    , m_api(api) {}

QCoro::Task<> SignUpController::loadSpecialties() {
    QPointer<SignUpController> self(this);
    // The result is discarded. Only the QPointer decides whether specialtiesLoaded fires, so the
    // signal is skipped when the controller is destroyed during the wait.
    co_await m_api.getAllSpec();
    if (self)
        emit specialtiesLoaded();
}

QCoro::Task<bool> SignUpController::createAccount(CreateAccountModel request) {
    co_return co_await m_api.createAccount(std::move(request));
}

QCoro::Task<bool> SignUpController::verify(CreateAccountModel request, bool isMobile, QString code) {
    // The flag picks the mobile endpoint or the e-mail one, and the request travels with the code
    // either way.
    if (isMobile)
        co_return co_await m_api.verifyNewUserMobileOTP(std::move(request), std::move(code));
    co_return co_await m_api.verifyNewUserEmailOTP(std::move(request), std::move(code));
}

QCoro::Task<bool> SignUpController::resend(CreateAccountModel request, bool isMobile) {
    if (isMobile)
        co_return co_await m_api.resendNewUserMobileOTP(std::move(request));
    co_return co_await m_api.resendNewUserEmailOTP(std::move(request));
}
