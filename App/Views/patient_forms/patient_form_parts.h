#pragma once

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
class QButtonGroup;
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

} // namespace patient_form
