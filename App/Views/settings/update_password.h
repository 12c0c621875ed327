#pragma once

#include "Utils/form_state.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class DecoratedTextField;

// The password recovery has an event of the same name; this one lives apart.
namespace settings {

// The settings tab "Change password": the old password and the new one twice. Only a change the server
// accepted ends the session, through the account menu's log-out; a refused or failed one keeps the
// provider signed in with the form as it was.
class UpdatePassword : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdatePassword)
public:
    explicit UpdatePassword(QWidget* parent = nullptr);
    ~UpdatePassword() override;

    // True when the old password equals the confirmation or the new password, after saying so.
    bool checkPasswordMatch();

    static constexpr QLatin1StringView samePasswordMessage{"Old and new passwords must be different"};

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QCoro::Task<> save();
    void clearFields();

    FormState m_form;
    DecoratedTextField* m_old;
    DecoratedTextField* m_new;
    DecoratedTextField* m_confirm;
    bool m_saving = false;
};

} // namespace settings
