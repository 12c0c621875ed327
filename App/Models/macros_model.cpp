/*
 * Reads a macro whose id may be absent until it is stored, and writes the two bodies the server
 * takes: one naming the stored id, and one without it for a new macro.
 */
#include "Models/macros_model.h"

#include "Models/json_read.h"

std::optional<MacrosModel> MacrosModel::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    MacrosModel m;
    m.id = r.integerOrNull("id");
    m.short_text = r.requiredText("short_text");
    m.long_text = r.requiredText("long_text");
    return readResult(r, std::move(m), error);
}

OrderedJsonObject MacrosModel::toJson() const {
    OrderedJsonObject json;
    // An id not yet stored is sent as null rather than left out.
    json.insert(QStringLiteral("id"), id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null));
    json.insert(QStringLiteral("short_text"), short_text);
    json.insert(QStringLiteral("long_text"), long_text);
    return json;
}

OrderedJsonObject MacrosModel::toInsetJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("short_text"), short_text);
    json.insert(QStringLiteral("long_text"), long_text);
    return json;
}
