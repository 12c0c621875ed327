#include "Models/template_model.h"

#include "Models/json_read.h"

TemplateModel TemplateModel::fromJson(const QJsonObject& json) {
    const JsonReader r(json);
    TemplateModel t;
    t.id = r.textForm("id");
    t.acc_id = r.textForm("acc_id");
    t.provider_id = r.textForm("provider_id");
    t.template_name = r.textForm("template_name");
    return t;
}
