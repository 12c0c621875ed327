/*
 * Builds the change-password tab and runs its save. The three fields share one FormState, and
 * pressing Enter in any of them or the SAVE button calls save. save validates the form and rejects
 * an old password reused as the new one or the confirmation. It then sends the change and, on
 * success, clears the fields and logs out. m_saving keeps a second save from starting while one is
 * in flight, and the fields are emptied on destruction and whenever the app hides the tab.
 */
#include "Views/settings/update_password.h"

#include "Services/api_services.h"
#include "Services/service_registry.h"
#include "Utils/app_bar/account_actions.h"
#include "Utils/app_validators.h"
#include "Utils/context_extension.h"
#include "Utils/decorated_text_field.h"
#include "Utils/gradient_button.h"
#include "Utils/screen_units.h"
#include "Views/settings/settings_widgets.h"
#include "Views/settings/tab_parts.h"

#include <QHideEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr double kFieldWidthPercent = 30;

} // namespace

namespace settings {

UpdatePassword::UpdatePassword(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("UpdatePassword"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("updatePasswordScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("updatePasswordBody"));
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    const auto submit = [this](const QString&) { save(); };
    // Captures the constructor's locals by reference, so it is only called inside the constructor.
    const auto field = [&](const QString& name, const QString& label, const QString& hint, FieldValidator validator) {
        DecoratedTextFieldOptions options;
        options.name = name;
        options.label = label;
        options.hint = hint;
        options.validator = std::move(validator);
        options.keyboard = KeyboardKind::VisiblePassword;
        options.isPassword = true;
        options.onSubmitted = submit;
        auto* input = new DecoratedTextField(std::move(options), body);
        input->setFixedWidth(qRound(ScreenUnits::w(kFieldWidthPercent)));
        m_form.add(input, input);
        column->addWidget(input);
        return input;
    };
    m_old = field(QStringLiteral("oldPassword"), QStringLiteral("Old Password"), QStringLiteral("Enter Old Password"),
                  &Validators::basicPasswordValidation);
    m_new = field(QStringLiteral("newPassword"), QStringLiteral("New Password"), QStringLiteral("Enter New Password"),
                  &Validators::basicPasswordValidation);
    // The confirm validator reads the new password through a guarded pointer; if the form is gone
    // it compares against an empty string.
    QPointer<UpdatePassword> guard(this);
    m_confirm = field(QStringLiteral("confirmPassword"), QStringLiteral("Confirm Password"),
                      QStringLiteral("Enter New Password"), [guard](const QString& text) -> std::optional<QString> {
                          return Validators::validatePasswordTextField(text, guard ? guard->m_new->text() : QString());
                      });
    column->addWidget(settingsSaveButton(
                          QStringLiteral("savePasswordButton"), [this] { save(); }, body),
                      0, Qt::AlignLeft);
    connect(&ScreenUnits::instance(), &ScreenUnits::changed, this, [this] {
        for (DecoratedTextField* input : {m_old, m_new, m_confirm})
            input->setFixedWidth(qRound(ScreenUnits::w(kFieldWidthPercent)));
    });
}

UpdatePassword::~UpdatePassword() {
    clearFields();
}

// Returns false only when the old password differs from both others: old "a", new "b", confirm "b"
// gives false and save goes on, while confirm "a" shows the snack and gives true.
bool UpdatePassword::checkPasswordMatch() {
    const QString old = m_old->text();
    if (old != m_confirm->text() && old != m_new->text())
        return false;
    ContextExtension::toSnack(this, QString(samePasswordMessage));
    return true;
}

void UpdatePassword::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Leaving the tab drops the passwords; a window minimised by the system is not leaving it.
    if (!event->spontaneous())
        clearFields();
}

void UpdatePassword::clearFields() {
    for (DecoratedTextField* input : {m_old, m_new, m_confirm})
        input->lineEdit()->clear();
}

QCoro::Task<> UpdatePassword::save() {
    // A true result from checkPasswordMatch means the passwords clash, so it stops the save just
    // like a failed validation.
    if (m_saving || !m_form.validate() || checkPasswordMatch())
        co_return;
    QPointer<UpdatePassword> self(this);
    m_saving = true;
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // The loader is closed right after the request, before the widget check, so it does not stay
    // up if the tab was deleted meanwhile.
    const DialogHandle loader = ContextExtension::showPopUpLoader(this);
    const bool changed = co_await getIt<ApiServices>().updatePassword(m_old->text(), m_new->text(), m_confirm->text());
    loader.close();
    if (!self)
        co_return;
    // A refused or failed change only re-enables saving; the typed passwords stay in the fields.
    if (!changed) {
        m_saving = false;
        co_return;
    }
    // The old password no longer opens the account, whatever the provider answers next.
    clearFields();
    // The log-out can delete this tab, so the flag is reset only through the guarded pointer.
    co_await AccountActions::logOut(this);
    if (self)
        self->m_saving = false;
}

} // namespace settings
