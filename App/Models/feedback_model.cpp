/*
 * Reads one feedback entry through JsonReader and writes it back in a fixed key order; any failed
 * read yields nothing plus the reader's first error.
 */
#include "Models/feedback_model.h"

#include "Models/json_read.h"

std::optional<FeedbackModel> FeedbackModel::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    FeedbackModel f;
    // A missing, null or empty id fails the reading, and f.id then holds "null".
    f.id = r.requiredId("id");
    f.txt_content = r.requiredText("txt_content");
    f.date = r.requiredText("date");
    return readResult(r, std::move(f), error);
}

OrderedJsonObject FeedbackModel::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), id);
    json.insert(QStringLiteral("txt_content"), txt_content);
    json.insert(QStringLiteral("date"), date);
    return json;
}
