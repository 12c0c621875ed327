/*
 * Reads a note template from JSON: each field goes through one reader in text form, and readResult
 * turns the reader's verdict into the result.
 */
#include "Models/template_model.h"

#include "Models/json_read.h"

std::optional<TemplateModel> TemplateModel::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    TemplateModel t;
    t.id = r.requiredId("id");
    t.acc_id = r.textForm("acc_id");
    t.provider_id = r.textForm("provider_id");
    t.template_name = r.textForm("template_name");
    return readResult(r, std::move(t), error);
}
