/*
 * Keeps a form's fields and their validation on interaction. FormState checks every registered
 * field at submit. Each FieldValidation runs its validator over the current text, shows the answer
 * under its input and marks the input through AppDesigns.
 */
#include "Utils/form_state.h"

#include "Utils/app_designs.h"

#include <QLabel>

void FormState::add(QObject* owner, FormField* field) {
    m_fields.emplace_back(owner, field);
}

bool FormState::validate() {
    bool valid = true;
    for (auto& [owner, field] : m_fields) {
        // Every live field is validated even after one fails, so all errors show at once; a field
        // whose owner widget is gone is skipped.
        if (owner && !field->validate())
            valid = false;
    }
    return valid;
}

FieldValidation::FieldValidation(QWidget* input, QLabel* errorLabel, FieldValidator validator,
                                 std::function<QString()> text)
    : m_input(input)
    , m_errorLabel(errorLabel)
    , m_validator(std::move(validator))
    , m_text(std::move(text)) {
    if (m_errorLabel) {
        m_errorLabel->setTextFormat(Qt::PlainText);
        m_errorLabel->setProperty("role", QStringLiteral("fieldError"));
        m_errorLabel->hide();
    }
}

void FieldValidation::userEdited() {
    m_interacted = true;
    run();
}

void FieldValidation::changed() {
    if (m_interacted)
        run();
}

bool FieldValidation::validate() {
    m_interacted = true;
    run();
    return !m_error.has_value();
}

void FieldValidation::run() {
    m_error = m_validator ? m_validator(m_text()) : std::nullopt;
    if (m_errorLabel) {
        m_errorLabel->setText(m_error.value_or(QString()));
        m_errorLabel->setVisible(m_error.has_value());
    }
    AppDesigns::setError(m_input, m_error.has_value());
}
