/*
 * Writes the new-appointment form as JSON in a fixed key order, and maps the forms' gender choice
 * to text.
 */
#include "Models/direct_appointment.h"

#include "Models/json_read.h"

OrderedJsonObject DirectAppointment::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("PatientId"), QString());
    json.insert(QStringLiteral("PatientName"), PatientName);
    json.insert(QStringLiteral("PatientTempId"), QString());
    json.insert(QStringLiteral("AppointmentId"), QString());
    // An absent reason is sent as null; the other form fields are sent as text, empty when unset.
    json.insert(QStringLiteral("ApptReason"), textOrNullValue(ApptReason));
    json.insert(QStringLiteral("ApptTemplateTxt"), ApptTemplateTxt);
    // The template id goes out as text, exactly as the form holds it.
    json.insert(QStringLiteral("ApptTemplateId"), ApptTemplateId);
    json.insert(QStringLiteral("ApptDate"), ApptDate);
    json.insert(QStringLiteral("ApptTime"), ApptTime);
    json.insert(QStringLiteral("AppointmentType"), AppointmentType);
    json.insert(QStringLiteral("AppointmentTypeId"), QString());
    json.insert(QStringLiteral("age"), age);
    json.insert(QStringLiteral("genderTxt"), genderTxt);
    return json;
}

QString genderText(int choice) {
    switch (choice) {
    case 0:
        return QStringLiteral("Male");
    case 1:
        return QStringLiteral("Female");
    default:
        return QStringLiteral("Unspecified");
    }
}
