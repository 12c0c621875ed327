#pragma once

#include "Utils/app_validators.h"
#include "Utils/form_state.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// What the field is for; it picks the input hints offered to the platform.
enum class KeyboardKind { Text, Email, VisiblePassword, Number, Multiline, Name, Phone };

struct DecoratedTextFieldOptions {
    // Object-name stem: the field's parts are named "<name>TitleLabel", "<name>LineEdit" (or
    // "<name>TextEdit" with several lines), "<name>ErrorLabel" and "<name>RevealButton".
    QString name;
    QString label;
    QString hint;
    FieldValidator validator;
    KeyboardKind keyboard = KeyboardKind::Text;
    bool isPassword = false;
    bool readOnly = false;
    QStringList autofillHints;
    int lines = 1;
    std::function<void(const QString&)> onSubmitted;
    std::function<void(const QString&)> onChanged;
};

// The "Email ID" field of the sign-in and recovery forms; `submit` runs on Enter.
DecoratedTextFieldOptions emailFieldOptions(std::function<void(const QString&)> submit);

// The labelled form field: a bold title above a rounded field, validated on user interaction; a
// password field hides its text behind an eye button.
class DecoratedTextField : public QWidget, public FormField {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DecoratedTextField)
public:
    explicit DecoratedTextField(DecoratedTextFieldOptions options, QWidget* parent = nullptr);
    ~DecoratedTextField() override;

    QString text() const;
    void setText(const QString& text);

    bool validate() override;
    std::optional<QString> errorText() const { return m_validation->error(); }
    bool isRevealed() const { return m_revealed; }

    QLineEdit* lineEdit() const { return m_line; }
    QPlainTextEdit* textEdit() const { return m_plain; }

private:
    void changed(const QString& text);
    void setRevealed(bool revealed);

    DecoratedTextFieldOptions m_options;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    QToolButton* m_reveal = nullptr;
    std::unique_ptr<FieldValidation> m_validation;
    bool m_revealed = false;
};
