#pragma once

#include "Bloc/forgot_password/forgot_password_bloc.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class DecoratedTextField;
class ExpiryTimer;
class GradientButton;
class QLabel;
class QScrollArea;
class RecoveryLoadingOverlay;

// Password recovery on one screen: the e-mail address, then the five-digit code with its resend
// countdown, then the new password twice. Its texts live as long as the screen, whatever the step.
class ForgotPasswordScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForgotPasswordScreen)
public:
    using BlocFactory = std::function<std::unique_ptr<ForgotPasswordBloc>()>;

    // The controller is built by `createBloc` at its first lookup and closed with the screen.
    explicit ForgotPasswordScreen(BlocFactory createBloc, QWidget* parent = nullptr);
    ~ForgotPasswordScreen() override;

    ForgotPasswordBloc* bloc();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ForgotPasswordState currentState() const;
    void render();
    void stateChanged();
    // What the main button does in the current state.
    void mainAction();
    void resend();
    void showArea(QWidget* area, bool shown, double heightPercent);
    void placeOverlay();

    BlocFactory m_createBloc;
    ForgotPasswordBloc* m_bloc = nullptr;

    QWidget* m_topBar;
    QScrollArea* m_body;
    DecoratedTextField* m_email;
    QWidget* m_codeArea;
    DecoratedTextField* m_code;
    QWidget* m_timerRow;
    QPointer<ExpiryTimer> m_timer;
    QWidget* m_passwordArea;
    DecoratedTextField* m_password;
    DecoratedTextField* m_confirm;
    GradientButton* m_mainButton;
    QLabel* m_mainLabel;
    QLabel* m_success;
    RecoveryLoadingOverlay* m_overlay;
};
