#pragma once

#include <QString>

#include <functional>
#include <optional>

// A field's rule: the error text to show under it, or nothing when the text is acceptable.
using FieldValidator = std::function<std::optional<QString>(const QString&)>;

// The form rules shared by the screens. Each checks its rules in order and answers the first failure;
// a null or empty text is "no text". Lengths count UTF-16 code units.
class Validators {
public:
    static std::optional<QString> validateEmailTextField(const QString& text);
    static std::optional<QString> basicPasswordValidation(const QString& text);
    // A new password and the text it must equal.
    static std::optional<QString> validatePasswordTextField(const QString& text, const QString& other);
    // Exactly five ASCII digits.
    static std::optional<QString> otpValidator(const QString& text);
    static std::optional<QString> phoneNumberValidation(const QString& text);
    static std::optional<QString> validateName(const QString& text, const QString& label, bool isPractice = false);
    static std::optional<QString> nomralValidate(const QString& text, const QString& label,
                                                 bool isTempalteName = false);
};
