/*
 * Builds support chat messages from two JSON shapes, the history list and the live stream, writes
 * them back in a fixed key order, and groups a list by calendar day for display. Both readers
 * convert the date to local time. groupMessagesByDate sorts the caller's list in place before
 * grouping it.
 */
#include "Models/support_model.h"

#include "Models/json_read.h"

#include <algorithm>

namespace {

// The history sends either key; the plain one wins unless it is null.
QString textWithFallback(JsonReader& r, const char* key, const char* fallbackKey) {
    const QJsonValue v = r.value(key);
    // Only a null or missing plain key falls back; an empty string under the plain key is kept.
    if (v.isNull() || v.isUndefined())
        return r.requiredText(fallbackKey);
    return r.requiredText(key);
}

} // namespace

std::optional<SupportModel> SupportModel::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    SupportModel m;
    m.sender = textWithFallback(r, "sender", "sender_id");
    m.receiver = textWithFallback(r, "receiver", "receiver_id");
    m.message = r.requiredText("message");
    m.is_read = r.requiredInteger("is_read");
    m.conversation_id = r.requiredInteger("conversation_id");
    m.date = r.requiredDateTime("date").toLocalTime();
    return readResult(r, std::move(m), error);
}

std::optional<SupportModel> SupportModel::fromStreamJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    SupportModel m;
    m.sender = r.requiredText("sender_id");
    m.receiver = r.requiredText("receiver_id");
    m.message = r.requiredText("message");
    // Stream messages carry no read flag or conversation, so they are marked read and given
    // conversation 0.
    m.is_read = 1;
    m.conversation_id = 0;
    m.date = r.requiredDateTime("date").toLocalTime();
    return readResult(r, std::move(m), error);
}

OrderedJsonObject SupportModel::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("sender"), sender);
    json.insert(QStringLiteral("receiver"), receiver);
    json.insert(QStringLiteral("message"), message);
    json.insert(QStringLiteral("is_read"), is_read);
    json.insert(QStringLiteral("conversation_id"), conversation_id);
    json.insert(QStringLiteral("date"), isoDateTimeValue(date.toLocalTime()));
    return json;
}

MessagesByDate groupMessagesByDate(QList<SupportModel>& messages) {
    // The stable sort keeps messages with equal timestamps in their received order, and it
    // reorders the caller's list itself.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const SupportModel& a, const SupportModel& b) { return a.date < b.date; });
    MessagesByDate groups;
    const QLocale locale = usLocale();
    const QString format = QStringLiteral("MMM dd, yyyy");
    QDate lastDate;
    for (const SupportModel& message : messages) {
        // Sorted input: a day's messages are adjacent, so only the last group can match, and its text
        // is formatted once.
        const QDate date = message.date.toLocalTime().date();
        if (!groups.isEmpty() && date == lastDate) {
            groups.last().second.append(message);
            continue;
        }
        lastDate = date;
        // Each group key is the local day written as "MMM dd, yyyy" in usLocale, and messages
        // inside a group stay in sorted order.
        const QString day = locale.toString(date, format);
        if (groups.isEmpty() || groups.last().first != day)
            groups.append({day, {}});
        groups.last().second.append(message);
    }
    return groups;
}
