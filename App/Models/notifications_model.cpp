/*
 * Reads a bell notification from a server JSON object and writes it back with the same seven keys
 * in a fixed order. Every field goes through the reader's required accessors, and readResult at
 * the end decides from the reader whether the model or nothing is returned.
 */
#include "Models/notifications_model.h"

#include "Models/json_read.h"

std::optional<NotificationsModel> NotificationsModel::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    NotificationsModel n;
    n.is_from = r.requiredText("is_from");
    n.sendername = r.requiredText("sendername");
    n.receivername = r.requiredText("receivername");
    n.id = r.requiredInteger("id");
    n.user_name = r.requiredText("user_name");
    n.notifyTxt = r.requiredText("notifyTxt");
    n.posteddate = r.requiredText("posteddate");
    return readResult(r, std::move(n), error);
}

// The insertion order here is the order of the written text, and toJson is derived from it, so a
// key added here reaches both outputs.
OrderedJsonObject NotificationsModel::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("is_from"), is_from);
    json.insert(QStringLiteral("sendername"), sendername);
    json.insert(QStringLiteral("receivername"), receivername);
    json.insert(QStringLiteral("id"), id);
    json.insert(QStringLiteral("user_name"), user_name);
    json.insert(QStringLiteral("notifyTxt"), notifyTxt);
    json.insert(QStringLiteral("posteddate"), posteddate);
    return json;
}
