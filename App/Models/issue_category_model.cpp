/*
 * Reads a ticket category whose issues arrive as objects, keeping only each object's support_type
 * text, and writes the issues back as a flat list of texts.
 */
#include "Models/issue_category_model.h"

#include "Models/json_read.h"

std::optional<IssueCategoryModel> IssueCategoryModel::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    IssueCategoryModel c;
    c.category = r.requiredText("category");
    const QJsonArray issues = r.requiredArray("issues");
    for (const QJsonValue& issue : issues) {
        if (!issue.isObject()) {
            r.fail(QStringLiteral("an element of \"issues\" is not an object"));
            break;
        }
        JsonReader issueReader(issue.toObject());
        c.issues.append(issueReader.requiredText("support_type"));
        // The first bad element stops the loop and fails the outer reader with the element's
        // error, prefixed by "issues: "; readResult then returns nothing, so the text appended for
        // it is never seen.
        if (!issueReader.ok()) {
            r.fail(QStringLiteral("issues: ") + issueReader.error());
            break;
        }
    }
    return readResult(r, std::move(c), error);
}

OrderedJsonObject IssueCategoryModel::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("category"), category);
    json.insert(QStringLiteral("issues"), QJsonArray::fromStringList(issues));
    return json;
}
