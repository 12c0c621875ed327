#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A note template as a choice: the provider's own or a general one.
struct TemplateModel {
    QString id = QStringLiteral("null");
    QString acc_id = QStringLiteral("null");
    QString provider_id = QStringLiteral("null");
    QString template_name = QStringLiteral("null");

    // Every value is taken as text; fails only without a usable id, which choosing it would send.
    static std::optional<TemplateModel> fromJson(const QJsonObject& json, QString* error = nullptr);
};

Q_DECLARE_METATYPE(TemplateModel)
