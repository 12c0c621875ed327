#pragma once

#include "Utils/app_validators.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QObject;
class QWidget;

// A field a form can check before it submits.
class FormField {
public:
    virtual ~FormField() = default;
    // Runs the field's validator now and shows its answer; true when it answered nothing.
    virtual bool validate() = 0;
};

// The fields of one form: it submits only when every validator answers nothing.
class FormState {
public:
    // `owner` is the field's widget; a field whose widget is gone is skipped.
    void add(QObject* owner, FormField* field);
    // Validates every field (so each shows its error) and answers whether all passed.
    bool validate();

private:
    std::vector<std::pair<QPointer<QObject>, FormField*>> m_fields;
};

// Validation on user interaction: nothing is shown until the user first edits the field; from then on
// the error under it follows every change.
class FieldValidation {
public:
    FieldValidation(QWidget* input, QLabel* errorLabel, FieldValidator validator, std::function<QString()> text);

    // Call on every edit the user makes.
    void userEdited();
    // Call on every change of the text, the user's or the program's.
    void changed();
    // Submitting: validates whether or not the user has edited yet.
    bool validate();

    bool interacted() const { return m_interacted; }
    std::optional<QString> error() const { return m_error; }

private:
    void run();

    QPointer<QWidget> m_input;
    QPointer<QLabel> m_errorLabel;
    FieldValidator m_validator;
    std::function<QString()> m_text;
    bool m_interacted = false;
    std::optional<QString> m_error;
};
