/*
 * Reads the five filter counters from the server's JSON and turns them into the filter menu's
 * labels. counter checks each key on its own, and fromJson accepts the counts only as a complete
 * set.
 */
#include "Models/count_list.h"

#include "Models/json_read.h"

#include <limits>

namespace {

std::optional<int> counter(const QJsonObject& json, const char* key) {
    if (!json.contains(QLatin1String(key)))
        return std::nullopt;
    const auto number = parseWholeNumber(jsonTextForm(json.value(QLatin1String(key))));
    // A value beyond int range, such as 3000000000, is rejected rather than narrowed.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

QString label(const char* word, qint64 count) {
    // Example: "Read" and 5 give "Read (5)".
    return QStringLiteral("%1 (%2)").arg(QLatin1String(word)).arg(count);
}

} // namespace

CountList CountList::fromJson(const QJsonObject& json) {
    const auto read = counter(json, "read_count");
    const auto unread = counter(json, "unread_count");
    const auto posted = counter(json, "ehr_posted_count");
    const auto inactive = counter(json, "inactive_count");
    const auto paused = counter(json, "paused_status");
    if (!read || !unread || !posted || !inactive || !paused)
        return {};
    return {*read, *unread, *posted, *inactive, *paused};
}

OrderedJsonObject CountList::toOrderedJson() const {
    // "All" leaves out the deleted and the posted visits.
    const qint64 all = qint64(read_count) + unread_count + paused_status;
    OrderedJsonObject json;
    json.insert(QStringLiteral("all"), label("All", all));
    json.insert(QStringLiteral("read"), label("Read", read_count));
    json.insert(QStringLiteral("unread"), label("Unread", unread_count));
    json.insert(QStringLiteral("deleted"), label("Deleted", inactive_count));
    json.insert(QStringLiteral("paused"), label("Paused", paused_status));
    json.insert(QStringLiteral("posted in ehr"), label("Posted in EHR", ehr_posted_count));
    return json;
}
