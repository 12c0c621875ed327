#pragma once

#include "Models/create_account_model.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

class ApiServices;

// The sign-up form's work against the server: the specialty list, the account request and its two
// one-time codes. The actions show the server's refusals themselves; what the form does next is the
// form's.
class SignUpController : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignUpController)
public:
    explicit SignUpController(ApiServices& api, QObject* parent = nullptr);

    // Refreshes the session's specialty list; emits specialtiesLoaded whatever the outcome.
    QCoro::Task<> loadSpecialties();
    QCoro::Task<bool> createAccount(CreateAccountModel request);
    // The e-mail code, or the mobile one when `isMobile`.
    QCoro::Task<bool> verify(CreateAccountModel request, bool isMobile, QString code);
    QCoro::Task<bool> resend(CreateAccountModel request, bool isMobile);

signals:
    void specialtiesLoaded();

private:
    ApiServices& m_api;
};
