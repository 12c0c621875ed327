#pragma once

#include "Models/ordered_json.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A provider's text shortcut: a full stop and the short text stand for the long text.
struct MacrosModel {
    std::optional<qint64> id; // none until the server stored it
    QString short_text;
    QString long_text;

    // `id` a JSON number or null, both texts required.
    static std::optional<MacrosModel> fromJson(const QJsonObject& json, QString* error = nullptr);
    // The body that changes a stored macro: id, short_text, long_text.
    OrderedJsonObject toJson() const;
    // The body that inserts a new one: short_text and long_text only.
    OrderedJsonObject toInsetJson() const;
};

Q_DECLARE_METATYPE(MacrosModel)
