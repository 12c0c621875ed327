#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// A note template as a choice: the provider's own or a general one.
struct TemplateModel {
    QString id = QStringLiteral("null");
    QString acc_id = QStringLiteral("null");
    QString provider_id = QStringLiteral("null");
    QString template_name = QStringLiteral("null");

    // Never fails: every value is taken as text.
    static TemplateModel fromJson(const QJsonObject& json);
};

Q_DECLARE_METATYPE(TemplateModel)
