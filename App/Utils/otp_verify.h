#pragma once

#include "Utils/form_state.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class ExpiryTimer;
class QLabel;
class QLineEdit;
class QPushButton;

// The one-time-code panel of the sign-up form: a five-digit field, "Verify" and the resend countdown.
// The entered code is handed to the caller only, never logged.
class OTPVerify : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OTPVerify)
public:
    OTPVerify(bool isMobile, std::function<void(const QString& code)> onVerify, std::function<void()> onResend,
              QWidget* parent = nullptr);
    ~OTPVerify() override;

    QLineEdit* codeEdit() const { return m_code; }
    ExpiryTimer* expiryTimer() const { return m_timer; }

private:
    void verify();

    std::function<void(const QString&)> m_onVerify;
    std::function<void()> m_onResend;
    QLineEdit* m_code;
    QLabel* m_counter;
    ExpiryTimer* m_timer;
    std::unique_ptr<FieldValidation> m_validation;
};
