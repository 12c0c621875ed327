/*
 * Reads one entry of the specialty master list and writes it back with its nine keys in order.
 * Every text field may be null. The id is the only number and is turned from whatever the server
 * sent into an optional integer.
 */
#include "Models/speciality.h"

#include "Models/json_read.h"

std::optional<Speciality> Speciality::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    Speciality s;
    s.speciality_name = r.textOrNull("speciality_name");
    // The server sends the id as a number or as digits; anything else is no id.
    s.speciality_id = parseWholeNumber(jsonTextForm(r.value("speciality_id")));
    s.language_model_16khz = r.textOrNull("language_model_16khz");
    s.acoustic_model_16khz = r.textOrNull("acoustic_model_16khz");
    s.weightage_16khz = r.textOrNull("weightage_16khz");
    s.language_model_8khz = r.textOrNull("language_model_8khz");
    s.acoustic_model_8khz = r.textOrNull("acoustic_model_8khz");
    s.weightage_8khz = r.textOrNull("weightage_8khz");
    s.date = r.textOrNull("date");
    return readResult(r, std::move(s), error);
}

OrderedJsonObject Speciality::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("speciality_name"), textOrNullValue(speciality_name));
    // A missing or unreadable id is written as null rather than dropped, so the written object
    // always has all nine keys.
    json.insert(QStringLiteral("speciality_id"),
                speciality_id ? QJsonValue(*speciality_id) : QJsonValue(QJsonValue::Null));
    json.insert(QStringLiteral("language_model_16khz"), textOrNullValue(language_model_16khz));
    json.insert(QStringLiteral("acoustic_model_16khz"), textOrNullValue(acoustic_model_16khz));
    json.insert(QStringLiteral("weightage_16khz"), textOrNullValue(weightage_16khz));
    json.insert(QStringLiteral("language_model_8khz"), textOrNullValue(language_model_8khz));
    json.insert(QStringLiteral("acoustic_model_8khz"), textOrNullValue(acoustic_model_8khz));
    json.insert(QStringLiteral("weightage_8khz"), textOrNullValue(weightage_8khz));
    json.insert(QStringLiteral("date"), textOrNullValue(date));
    return json;
}
