/*
 * Reads the signed-in provider's profile from JSON and writes it back, and writes the profile form
 * for saving. UserInfo::fromJson takes every key through one JsonReader and lets readResult decide
 * whether a profile comes back. toOrderedJson writes the same keys in a fixed order, with unset
 * optional texts as null. SaveUserInfo has only a writer: its fields go out as plain texts in
 * declaration order.
 */
#include "Models/user_info.h"

#include "Models/json_read.h"

std::optional<UserInfo> UserInfo::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    UserInfo u;
    // store_id and is_google are read with flag, so they are held as booleans here.
    u.store_id = r.flag("store_id");
    u.is_google = r.flag("is_google");
    u.provider_id = r.textForm("provider_id");
    u.title = r.textOrNull("title");
    u.email = r.textOrNull("email");
    u.mobile = r.textOrNull("mobile");
    u.country_code = r.textOrNull("country_code");
    u.practice_name = r.textOrNull("practice_name");
    u.f_name = r.textOrNull("f_name");
    u.l_name = r.textOrNull("l_name");
    u.provider_name = r.textOrNull("provider_name");
    u.speciality = r.textForm("speciality");
    u.specialty_name = r.textOrNull("specialty_name");
    u.defprompt_id = r.textForm("defprompt_id");
    // defprompt_name and patconsent_content are kept as raw JSON values, not converted to text,
    // and toOrderedJson writes them back unchanged.
    u.defprompt_name = r.value("defprompt_name");
    u.isenable_patconsent = r.textOrNull("isenable_patconsent");
    u.patconsent_content = r.value("patconsent_content");
    u.provider_signature = r.textOrNull("provider_signature");
    u.profileImagePath = r.textOrNull("profileImagePath");
    // An empty image path becomes none, so a caller only has to test for presence; written back it
    // becomes null, not "", so an empty path from the server is not kept as it came.
    if (u.profileImagePath && u.profileImagePath->isEmpty())
        u.profileImagePath.reset();
    u.adr1 = r.textOrNull("adr1");
    u.adr2 = r.textOrNull("adr2");
    u.city = r.textOrNull("city");
    u.state = r.textOrNull("state");
    // Unlike the other textForm reads, zip passes an empty text as its default.
    u.zip = r.textForm("zip", QString());
    return readResult(r, std::move(u), error);
}

// Unset optional texts are written as JSON null through textOrNullValue; provider_id, speciality
// and defprompt_id are written as the text "null" when they still hold their declared default.
OrderedJsonObject UserInfo::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("store_id"), store_id);
    json.insert(QStringLiteral("is_google"), is_google);
    json.insert(QStringLiteral("provider_id"), provider_id);
    json.insert(QStringLiteral("title"), textOrNullValue(title));
    json.insert(QStringLiteral("email"), textOrNullValue(email));
    json.insert(QStringLiteral("mobile"), textOrNullValue(mobile));
    json.insert(QStringLiteral("country_code"), textOrNullValue(country_code));
    json.insert(QStringLiteral("practice_name"), textOrNullValue(practice_name));
    json.insert(QStringLiteral("f_name"), textOrNullValue(f_name));
    json.insert(QStringLiteral("l_name"), textOrNullValue(l_name));
    json.insert(QStringLiteral("provider_name"), textOrNullValue(provider_name));
    json.insert(QStringLiteral("speciality"), speciality);
    json.insert(QStringLiteral("specialty_name"), textOrNullValue(specialty_name));
    json.insert(QStringLiteral("defprompt_id"), defprompt_id);
    json.insert(QStringLiteral("defprompt_name"), defprompt_name);
    json.insert(QStringLiteral("isenable_patconsent"), textOrNullValue(isenable_patconsent));
    json.insert(QStringLiteral("patconsent_content"), patconsent_content);
    json.insert(QStringLiteral("provider_signature"), textOrNullValue(provider_signature));
    json.insert(QStringLiteral("profileImagePath"), textOrNullValue(profileImagePath));
    json.insert(QStringLiteral("adr1"), textOrNullValue(adr1));
    json.insert(QStringLiteral("adr2"), textOrNullValue(adr2));
    json.insert(QStringLiteral("city"), textOrNullValue(city));
    json.insert(QStringLiteral("state"), textOrNullValue(state));
    json.insert(QStringLiteral("zip"), zip);
    return json;
}

// Every field is written exactly as held, empty texts included; nothing becomes null here, unlike
// UserInfo's optional texts.
OrderedJsonObject SaveUserInfo::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("txtProvTitle"), txtProvTitle);
    json.insert(QStringLiteral("txtProvName"), txtProvName);
    json.insert(QStringLiteral("txtProvSpecialtyId"), txtProvSpecialtyId);
    json.insert(QStringLiteral("txtProvSpecialtyName"), txtProvSpecialtyName);
    json.insert(QStringLiteral("txtPracticeName"), txtPracticeName);
    json.insert(QStringLiteral("txtProvSign"), txtProvSign);
    json.insert(QStringLiteral("txtProvEmail"), txtProvEmail);
    json.insert(QStringLiteral("txtProvPhone"), txtProvPhone);
    json.insert(QStringLiteral("txtProvCountryCode"), txtProvCountryCode);
    json.insert(QStringLiteral("txtAddress1"), txtAddress1);
    json.insert(QStringLiteral("txtAddress2"), txtAddress2);
    json.insert(QStringLiteral("txtCity"), txtCity);
    json.insert(QStringLiteral("txtState"), txtState);
    json.insert(QStringLiteral("txtZipcode"), txtZipcode);
    return json;
}
