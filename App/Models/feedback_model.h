#pragma once

#include "Models/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One feedback entry of the provider's.
struct FeedbackModel {
    QString id = QStringLiteral("null");
    QString txt_content;
    QString date; // as the server writes it

    // The feedback list's element: id as text, txt_content and date required texts.
    static std::optional<FeedbackModel> fromJson(const QJsonObject& json, QString* error = nullptr);
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};
