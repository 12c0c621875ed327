#pragma once

#include "Models/add_patient.h"
#include "Models/template_model.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// What the two patient forms share besides their widgets: start values, field rules, the template to
// send and the record they build.
namespace patient_form {

// "Patient " and the month, day, hour and minute run together without leading zeros: 5 March 09:07 is
// "Patient 3597".
QString defaultPatientName(const QDateTime& now);

std::optional<QString> validateAge(const QString& text);
std::optional<QString> validateReason(const QString& text);

// 0 "Male", 1 "Female", anything else "Unspecified".
QString genderText(int index);

// "9:05" with a two-digit minute, "9:5" without.
QString appointmentTime(const QTime& time, bool twoDigitMinute);

struct TemplateChoice {
    QString id;
    QString name;
};

// The template a save sends. Offline always the default one; online a chip, else a chosen custom template,
// else the provider's default among the custom ones, else the default one. A chip past the end of the
// general list counts as no chip.
TemplateChoice chooseTemplate(bool online, std::optional<int> chip, const QList<TemplateModel>& general,
                              const std::optional<QString>& custom, const QList<TemplateModel>& customs,
                              const std::optional<QString>& defaultTemplateId);

// The custom template the drop-down shows while none is chosen: the provider's default, if it is one.
std::optional<QString> defaultCustomName(const QList<TemplateModel>& customs,
                                         const std::optional<QString>& defaultTemplateId);

struct FormValues {
    QString name;
    QString age;
    QString reason;
    QString gender;
    QDate date;
    QString time;
    QString patientType;
    TemplateChoice templateChoice;
};

AddPatient buildAddPatient(const FormValues& values);

// The forms' record as JSON on the patient-data log, which is off unless a logging rule turns it on.
void logPatientData(const QJsonObject& record, const QString& message);

// Whether the file a save would hand over is still there to be read.
bool recordingReadable(const QString& path);

} // namespace patient_form
