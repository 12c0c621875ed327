#pragma once

#include "Models/ordered_json.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// A ticket category with its issue types.
struct IssueCategoryModel {
    QString category;
    QStringList issues;

    // `issues` is a list of objects, each with a text support_type.
    static std::optional<IssueCategoryModel> fromJson(const QJsonObject& json, QString* error = nullptr);
    // `issues` as a plain list of texts.
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};
