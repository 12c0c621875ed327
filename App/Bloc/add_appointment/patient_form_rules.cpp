/*
 * Carries out the rules both patient forms share: a start name, the age and reason checks, gender
 * and time text, the template a save sends, and the AddPatient record built from the form's
 * values. Each check returns an error message for the field, or nothing when the text passes.
 * chooseTemplate and defaultCustomName look up the provider's default among the custom templates
 * by id in the same way, so the drop-down and the save agree. buildAddPatient only copies and
 * formats; the values must already have passed the checks.
 */
#include "Bloc/add_appointment/patient_form_rules.h"

#include "Utils/date_extensions.h"
#include "Utils/text_extensions.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>

// Names, ages and reasons: never on the developer log, which other diagnostics turn on.
Q_LOGGING_CATEGORY(lcPatientData, "notewise.patient", QtInfoMsg)

namespace patient_form {

namespace {

// Ages up to 116 pass and 117 is refused; the length limit of 3 counts the untrimmed text.
constexpr int kMaxAge = 116;
constexpr int kMaxAgeLength = 3;
// A reason of 225 characters passes; 226 is refused.
constexpr int kMaxReason = 225;
const QString kDefaultTemplateId = QStringLiteral("128");
const QString kDefaultTemplateName = QStringLiteral("Default Template");

} // namespace

QString defaultPatientName(const QDateTime& now) {
    return QStringLiteral("Patient %1%2%3%4")
        .arg(now.date().month())
        .arg(now.date().day())
        .arg(now.time().hour())
        .arg(now.time().minute());
}

std::optional<QString> validateAge(const QString& text) {
    // An empty age is no error; buildAddPatient then sends "0".
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Only the parse trims, so whitespace alone fails the parse, while " 45 " parses to 45 and is
    // then refused by the length check because it has 4 characters.
    const int age = text.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("Enter Valid Age");
    if (age > kMaxAge)
        return QStringLiteral("Enter valid Age");
    if (text.size() > kMaxAgeLength)
        return QStringLiteral("Enter valid Age");
    return std::nullopt;
}

std::optional<QString> validateReason(const QString& text) {
    if (text.size() > kMaxReason)
        return QStringLiteral("Reason must be less than 225 characters");
    return std::nullopt;
}

QString genderText(int index) {
    switch (index) {
    case 0:
        return QStringLiteral("Male");
    case 1:
        return QStringLiteral("Female");
    default:
        return QStringLiteral("Unspecified");
    }
}

// The hour never gets a leading zero: 14:05 gives "14:05" or "14:5".
QString appointmentTime(const QTime& time, bool twoDigitMinute) {
    const QString minute =
        twoDigitMinute ? IntegerExtentionForConversion::toTwoDigit(time.minute()) : QString::number(time.minute());
    return QString::number(time.hour()) + QLatin1Char(':') + minute;
}

TemplateChoice chooseTemplate(bool online, std::optional<int> chip, const QList<TemplateModel>& general,
                              const std::optional<QString>& custom, const QList<TemplateModel>& customs,
                              const std::optional<QString>& defaultTemplateId) {
    if (!online)
        return {kDefaultTemplateId, kDefaultTemplateName};
    // A negative chip index, or one at or past the end of the general list, falls through to the
    // custom choice.
    if (chip && *chip >= 0 && *chip < general.size())
        return {general.at(*chip).id, general.at(*chip).template_name};
    if (custom) {
        for (const TemplateModel& model : customs)
            if (model.template_name == *custom)
                return {model.id, *custom};
        // A custom name that no custom template has keeps its name but is sent with the default
        // id.
        return {kDefaultTemplateId, *custom};
    }
    // Without a match for the provider's default id, this falls through to the default template.
    if (defaultTemplateId)
        for (const TemplateModel& model : customs)
            if (model.id == *defaultTemplateId)
                return {model.id, model.template_name};
    return {kDefaultTemplateId, kDefaultTemplateName};
}

std::optional<QString> defaultCustomName(const QList<TemplateModel>& customs,
                                         const std::optional<QString>& defaultTemplateId) {
    if (!defaultTemplateId)
        return std::nullopt;
    for (const TemplateModel& model : customs)
        if (model.id == *defaultTemplateId)
            return model.template_name;
    return std::nullopt;
}

AddPatient buildAddPatient(const FormValues& values) {
    AddPatient patient;
    patient.patientName = values.name;
    patient.txtMRN = QString();
    patient.txtGender = values.gender;
    // The time part is set to midnight; only the day reaches the display date.
    patient.txtAppDate = DateTypes::toDisplayDate(QDateTime(values.date, QTime(0, 0)));
    patient.txtAppTime = values.time;
    // An empty reason leaves txtAppReason as AddPatient starts it.
    if (!values.reason.isEmpty())
        patient.txtAppReason = DevDebugExtension::capitalize(values.reason);
    patient.txtPatientType = values.patientType;
    patient.patient_id = QString();
    patient.txtdobdate = QString();
    patient.txtage = values.age.isEmpty() ? QStringLiteral("0") : values.age;
    patient.apptTemplateId = values.templateChoice.id;
    patient.apptTemplateTxt = values.templateChoice.name;
    return patient;
}

void logPatientData(const QJsonObject& record, const QString& message) {
    // When the category is off, qCDebug skips this whole expression, so the JSON is not built.
    qCDebug(lcPatientData).noquote() << message + QStringLiteral("=> ") +
                                            QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

bool recordingReadable(const QString& path) {
    const QFileInfo info(path);
    // An empty path is refused before any file check; isFile also refuses directories.
    return !path.isEmpty() && info.isFile() && info.isReadable();
}

} // namespace patient_form
