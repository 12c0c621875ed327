/*
 * Serialises the sign-up request with its keys in a fixed insertion order, accId as a number and
 * every other field as text.
 */
#include "Models/create_account_model.h"

OrderedJsonObject CreateAccountModel::toJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("accId"), accId);
    json.insert(QStringLiteral("txtProvEmail"), txtProvEmail);
    json.insert(QStringLiteral("txtProvPassword"), txtProvPassword);
    json.insert(QStringLiteral("txtProvMobileCountryCode"), txtProvMobileCountryCode);
    json.insert(QStringLiteral("txtProvMobileNo"), txtProvMobileNo);
    json.insert(QStringLiteral("txtProvTitle"), txtProvTitle);
    json.insert(QStringLiteral("txtProvFName"), txtProvFName);
    json.insert(QStringLiteral("txtProvSpecialtyId"), txtProvSpecialtyId);
    json.insert(QStringLiteral("txtProvSpecialtyName"), txtProvSpecialtyName);
    return json;
}
