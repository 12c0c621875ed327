/*
 * Reads the assigned scribe's details from a server object and writes them back with the same
 * sixteen keys in the same order. Every field is read as required. id is an integer and created_at
 * is a date-time; the rest are texts, including the ones named as arrays, which are kept and
 * written as plain JSON strings.
 */
#include "Models/scribe_detail.h"

#include "Models/json_read.h"

std::optional<ScribeDetail> ScribeDetail::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    ScribeDetail d;
    d.id = r.requiredInteger("id");
    d.email = r.requiredText("email");
    d.practice_name = r.requiredText("practice_name");
    d.detected_timezone = r.requiredText("detected_timezone");
    d.scribe_id = r.requiredText("scribe_id");
    d.created_at = r.requiredDateTime("created_at");
    d.assignedDtTime = r.requiredText("assignedDtTime");
    d.name = r.requiredText("name");
    d.year_of_exp = r.requiredText("year_of_exp");
    d.ehr_name = r.requiredText("ehr_name");
    d.speciality_name = r.requiredText("speciality_name");
    d.profile_picture = r.requiredText("profile_picture");
    d.dispPicPath = r.requiredText("dispPicPath");
    d.specialty_array = r.requiredText("specialty_array");
    d.ehr_array = r.requiredText("ehr_array");
    d.gender = r.requiredText("gender");
    return readResult(r, std::move(d), error);
}

OrderedJsonObject ScribeDetail::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), id);
    json.insert(QStringLiteral("email"), email);
    json.insert(QStringLiteral("practice_name"), practice_name);
    json.insert(QStringLiteral("detected_timezone"), detected_timezone);
    json.insert(QStringLiteral("scribe_id"), scribe_id);
    // The date is written through isoDateTimeValue instead of being kept as the received text, so
    // its written form comes from that helper.
    json.insert(QStringLiteral("created_at"), isoDateTimeValue(created_at));
    json.insert(QStringLiteral("assignedDtTime"), assignedDtTime);
    json.insert(QStringLiteral("name"), name);
    json.insert(QStringLiteral("year_of_exp"), year_of_exp);
    json.insert(QStringLiteral("ehr_name"), ehr_name);
    json.insert(QStringLiteral("speciality_name"), speciality_name);
    json.insert(QStringLiteral("profile_picture"), profile_picture);
    json.insert(QStringLiteral("dispPicPath"), dispPicPath);
    json.insert(QStringLiteral("specialty_array"), specialty_array);
    json.insert(QStringLiteral("ehr_array"), ehr_array);
    json.insert(QStringLiteral("gender"), gender);
    return json;
}
