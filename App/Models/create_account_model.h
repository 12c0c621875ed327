#pragma once

#include "Models/ordered_json.h"

#include <QString>

// The sign-up form's account request. The password travels in it: its JSON is sent, never logged.
struct CreateAccountModel {
    int accId = 2;
    QString txtProvEmail;
    QString txtProvPassword;
    QString txtProvMobileCountryCode;
    QString txtProvMobileNo;
    QString txtProvTitle;
    QString txtProvFName;
    QString txtProvSpecialtyId;
    QString txtProvSpecialtyName;

    // The nine keys in the order the server's sign-up expects them.
    OrderedJsonObject toJson() const;
};
