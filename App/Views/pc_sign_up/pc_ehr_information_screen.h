#pragma once

#include "Utils/form_state.h"

#include <QString>
#include <QWidget>

#include <optional>

// The fourth onboarding page: the practice's EHR system, its access link and IT contact, beside the
// dedicated scribe's details. Nothing is stored or sent; "Complete Setup" shows what fails validation and
// goes on to the completion page in every case.
class PcEhrInformationScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PcEhrInformationScreen)
public:
    explicit PcEhrInformationScreen(QWidget* parent = nullptr);

    static std::optional<QString> validateEhrSystem(const QString& text);
    static std::optional<QString> validateAccessLink(const QString& text);
    static std::optional<QString> validateFullName(const QString& text);
    static std::optional<QString> validatePhone(const QString& text);
    static std::optional<QString> validateEmail(const QString& text);
    static std::optional<QString> validateExtension(const QString& text);

private:
    FormState m_form;
    std::optional<QString> m_ehrSystem;
};
