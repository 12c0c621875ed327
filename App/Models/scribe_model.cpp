/*
 * Reads one sign-up scribe from a server object and writes it back with the sixteen keys in a
 * fixed order. Five fields (id, user_id, postedby, updatedby, status) go through textForm and the
 * rest through requiredText. Unlike the sibling models, toJson returns the ordered object itself,
 * so callers get the insertion order directly.
 */
#include "Models/scribe_model.h"

#include "Models/json_read.h"

std::optional<ScribeModel> ScribeModel::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    ScribeModel s;
    s.id = r.textForm("id");
    s.user_id = r.textForm("user_id");
    s.name = r.requiredText("name");
    s.email = r.requiredText("email");
    s.year_of_exp = r.requiredText("year_of_exp");
    s.ehr_name = r.requiredText("ehr_name");
    s.speciality_name = r.requiredText("speciality_name");
    s.profile_picture = r.requiredText("profile_picture");
    s.gender = r.requiredText("gender");
    s.no_of_prov_assigned = r.requiredText("no_of_prov_assigned");
    s.scribe_type = r.requiredText("scribe_type");
    s.postedby = r.textForm("postedby");
    s.posteddate = r.requiredText("posteddate");
    s.updatedby = r.textForm("updatedby");
    s.updateddate = r.requiredText("updateddate");
    s.status = r.textForm("status");
    return readResult(r, std::move(s), error);
}

OrderedJsonObject ScribeModel::toJson() const {
    OrderedJsonObject json;
    // id and the other text-form fields are written as JSON strings, not as the numbers the server
    // may have sent.
    json.insert(QStringLiteral("id"), id);
    json.insert(QStringLiteral("user_id"), user_id);
    json.insert(QStringLiteral("name"), name);
    json.insert(QStringLiteral("email"), email);
    json.insert(QStringLiteral("year_of_exp"), year_of_exp);
    json.insert(QStringLiteral("ehr_name"), ehr_name);
    json.insert(QStringLiteral("speciality_name"), speciality_name);
    json.insert(QStringLiteral("profile_picture"), profile_picture);
    json.insert(QStringLiteral("gender"), gender);
    json.insert(QStringLiteral("no_of_prov_assigned"), no_of_prov_assigned);
    json.insert(QStringLiteral("scribe_type"), scribe_type);
    json.insert(QStringLiteral("postedby"), postedby);
    json.insert(QStringLiteral("posteddate"), posteddate);
    json.insert(QStringLiteral("updatedby"), updatedby);
    json.insert(QStringLiteral("updateddate"), updateddate);
    json.insert(QStringLiteral("status"), status);
    return json;
}
