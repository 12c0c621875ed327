#pragma once

#include "Utils/context_extension.h"
#include "Utils/form_state.h"

#include <QFrame>

#include <qcoro/qcorotask.h>

class DecoratedTextField;
class GradientButton;
class LoginBloc;
class LocalAuthServices;
class QLabel;
class QPushButton;

// The sign-in form: e-mail address and password, "Sign In", "Forgot Password?" and the "Sign up" link.
// A passed sign-in has a passcode created when none is stored, then opens home; one that got no answer
// says why under the form.
class LoginScreen : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginScreen)
public:
    explicit LoginScreen(QWidget* parent = nullptr);
    ~LoginScreen() override;

    LoginBloc* bloc() const { return m_bloc; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Enter in either field does what the button does.
    void signIn();
    void stateChanged();
    QCoro::Task<> openHome();
    void handlePress();

    LocalAuthServices& m_auth;
    LoginBloc* m_bloc;
    FormState m_form;
    DecoratedTextField* m_email;
    DecoratedTextField* m_password;
    GradientButton* m_signIn;
    QLabel* m_problem;
    QPushButton* m_forgot;
    QPushButton* m_signUp;
    DialogHandle m_loader;
    bool m_focused = false;
};
