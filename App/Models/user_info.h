#pragma once

#include "Models/ordered_json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>

#include <optional>

// The signed-in provider's basic information and preferences, as the server sends it and the store keeps it.
struct UserInfo {
    bool store_id = false;
    bool is_google = false;
    QString provider_id = QStringLiteral("null");
    std::optional<QString> title;
    std::optional<QString> email;
    std::optional<QString> mobile;
    std::optional<QString> country_code;
    std::optional<QString> practice_name;
    std::optional<QString> f_name;
    std::optional<QString> l_name;
    std::optional<QString> provider_name;
    QString speciality = QStringLiteral("null");
    std::optional<QString> specialty_name;
    QString defprompt_id = QStringLiteral("null");
    QJsonValue defprompt_name = QJsonValue(QJsonValue::Null);
    std::optional<QString> isenable_patconsent;
    QJsonValue patconsent_content = QJsonValue(QJsonValue::Null);
    std::optional<QString> provider_signature;
    std::optional<QString> profileImagePath;
    std::optional<QString> adr1;
    std::optional<QString> adr2;
    std::optional<QString> city;
    std::optional<QString> state;
    QString zip;

    // Fails when a flag or a text field holds another kind of value.
    static std::optional<UserInfo> fromJson(const QJsonObject& json, QString* error = nullptr);
    // Keys in the order of the stored profile.
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};

// The profile form's data, sent as text fields in this order.
struct SaveUserInfo {
    QString txtProvTitle;
    QString txtProvName;
    QString txtProvSpecialtyId;
    QString txtProvSpecialtyName;
    QString txtPracticeName;
    QString txtProvSign;
    QString txtProvEmail;
    QString txtProvPhone;
    QString txtProvCountryCode;
    QString txtAddress1;
    QString txtAddress2;
    QString txtCity;
    QString txtState;
    QString txtZipcode;

    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};

Q_DECLARE_METATYPE(UserInfo)
