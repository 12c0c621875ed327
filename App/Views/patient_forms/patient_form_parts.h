#pragma once

#include "Bloc/add_appointment/patient_form_rules.h"
#include "Models/template_model.h"

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QTime>
#include <QValidator>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class DecoratedTextField;
class FormState;
class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QPushButton;

// Pieces the patient form beside a recording and the add-patient page build alike.
namespace patient_form {

// Keeps only the characters `allowed` matches, one by one, so that typing and pasting both drop the rest.
class CharacterFilter : public QValidator {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CharacterFilter)
public:
    CharacterFilter(QRegularExpression allowed, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    QRegularExpression m_allowed;
};

// A read-only field that opens a picker on a click, Enter or its icon. Its parts are named as those of
// DecoratedTextField with the stem `name`, and "<name>PickButton".
DecoratedTextField* pickerField(const QString& name, const QString& label, const QString& iconPath,
                                std::function<void()> pick, QWidget* parent);

// A calendar on the context's window; the chosen day, or nothing when it was closed without one.
QCoro::Task<std::optional<QDate>> pickDate(QWidget* context, QDate current, QDate first, QDate last);
// A time entry starting at `start`; the chosen time, or nothing.
QCoro::Task<std::optional<QTime>> pickTime(QWidget* context, QTime start);

// The days a picker offers: 1000 days back to 60 days ahead of `today`.
QDate firstPickableDay(QDate today);
QDate lastPickableDay(QDate today);

// One chip per general template, named "templateChip"; `tapped` gives the chip's position.
class TemplateChips : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateChips)
public:
    TemplateChips(const QList<TemplateModel>& templates, bool checkMarks, QWidget* parent = nullptr);

    void setSelected(std::optional<int> position);
    std::optional<int> selected() const { return m_selected; }

signals:
    void tapped(int position);

private:
    QList<QPushButton*> m_chips;
    std::optional<int> m_selected;
    bool m_checkMarks;
};

// Where a chip tap leaves the selection: a new chip is selected; the selected one is cleared, unless
// there are no custom templates to fall back on.
std::optional<int> chipAfterTap(std::optional<int> selected, int tapped, bool hasCustomTemplates);

// A bold label in the form's type.
QWidget* formLabel(const QString& text, const QString& objectName, QWidget* parent);

// The patient's name, prefilled with a name for the recording; `allowed`, when given, is the character
// filter it types through.
DecoratedTextField* nameField(FormState& form, const std::optional<QString>& allowed, QWidget* parent);
// The optional age, digits only.
DecoratedTextField* ageField(FormState& form, QWidget* parent);
DecoratedTextField* reasonField(FormState& form, QWidget* parent);
// Enter in any of `fields` runs `save`, as the Save button would.
void saveOnEnter(std::initializer_list<DecoratedTextField*> fields, QObject* receiver, std::function<void()> save);

// The appointment's date and time fields, and what they show.
DecoratedTextField* appointmentDateField(std::function<void()> pick, QWidget* parent);
DecoratedTextField* appointmentTimeField(std::function<void()> pick, QWidget* parent);
void showAppointmentDateTime(DecoratedTextField* dateField, DecoratedTextField* timeField, QDate date, QTime time);
// The calendar over the pickable days, starting at `current`.
QCoro::Task<std::optional<QDate>> pickAppointmentDate(QWidget* context, QDate current);
// The time entry starting now; the chosen time to the minute.
QCoro::Task<std::optional<QTime>> pickAppointmentTime(QWidget* context);

struct RecordTypeToggles {
    QPushButton* conversation = nullptr;
    QPushButton* dictate = nullptr;
};
// "Conversation" and "Dictate" as two exclusive toggles added to `row`, conversation first and on;
// `chosen` gets 0 or 1 on a click.
RecordTypeToggles recordTypeToggles(QBoxLayout* row, QWidget* parent, QObject* receiver,
                                    std::function<void(int)> chosen);

// The drop-downs filled from the session: the patient types and the custom templates' names.
QComboBox* patientTypeBox(QWidget* parent);
QComboBox* customTemplateBox(QWidget* parent);

// The template a save sends, from the session's connectivity, templates and provider default.
TemplateChoice sessionTemplateChoice(std::optional<int> chip, const QList<TemplateModel>& general,
                                     const std::optional<QString>& custom);

// Whether the recording to save is gone; if so it is logged under `source` and the user is told.
bool recordingMissing(QWidget* context, const QString& path, const QString& source);
// The end of a save: the upload is promised and the home screen shown.
void leaveForHome(QWidget* context);

} // namespace patient_form
