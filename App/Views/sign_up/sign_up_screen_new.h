#pragma once

#include "Models/create_account_model.h"
#include "Utils/context_extension.h"
#include "Utils/form_state.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class GradientButton;
class QCheckBox;
class QComboBox;
class QToolButton;
class SignUpController;
class SignUpPcField;

// The in-app sign-up form. "Create Account" sends the account request, then the e-mail code and the
// mobile code are each confirmed on a sheet; with both confirmed the landing screen becomes the only
// route. Nothing is stored and no session is set.
class SignUpScreenNew : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignUpScreenNew)
public:
    explicit SignUpScreenNew(QWidget* parent = nullptr);
    ~SignUpScreenNew() override;

    // The specialty names the drop-down offers: each name once, in list order.
    static QStringList distinctNames(const QStringList& names);

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void createPressed();
    QCoro::Task<> createAccount();
    // The code sheet; completes, once it has closed, with the last verify answer on it (false without).
    QCoro::Task<bool> showOtpBottomSheet(CreateAccountModel request, bool isMobile);
    QCoro::Task<> verifyCode(CreateAccountModel request, bool isMobile, QString code, std::shared_ptr<bool> result,
                             DialogHandle sheet);
    QCoro::Task<> resendCode(CreateAccountModel request, bool isMobile);
    CreateAccountModel buildRequest() const;
    void fillSpecialties();

    SignUpController* m_controller;
    FormState m_form;
    std::optional<QString> m_title = QStringLiteral("Dr");
    QString m_dialCode = QStringLiteral("+1");
    std::optional<QString> m_specialty;
    QToolButton* m_back;
    QComboBox* m_titleBox;
    SignUpPcField* m_name;
    SignUpPcField* m_mobile;
    QComboBox* m_specialtyBox;
    SignUpPcField* m_email;
    SignUpPcField* m_password;
    QCheckBox* m_terms;
    GradientButton* m_create;
    DialogHandle m_sheet;
    bool m_running = false;
    bool m_verifying = false;
};
