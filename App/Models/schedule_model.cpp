/*
 * Converts a weekly schedule to and from the server's JSON. Writing builds nested ordered objects
 * so the days appear in list order. Reading parses the body with QJsonDocument for the values,
 * then scans the raw bytes with a small skipper (skipSpace, skipString, skipValue, members) to
 * recover the order of the days, which the parsed object loses. When the scan and the parsed
 * object disagree on the number of days, the parsed object's key order is used instead.
 */
#include "Models/schedule_model.h"

#include "Models/ordered_json.h"
#include "Utils/date_extensions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <optional>

namespace {

qsizetype skipSpace(const QByteArray& text, qsizetype pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\r' || text[pos] == '\t'))
        ++pos;
    return pos;
}

// Past the closing quote of the string that starts at `pos`; -1 when it does not end.
qsizetype skipString(const QByteArray& text, qsizetype pos) {
    for (++pos; pos < text.size(); ++pos) {
        // A backslash skips the byte after it, so an escaped quote does not end the string.
        if (text[pos] == '\\')
            ++pos;
        else if (text[pos] == '"')
            return pos + 1;
    }
    return -1;
}

// Past the value that starts at `pos` (after blanks); -1 when it does not end.
qsizetype skipValue(const QByteArray& text, qsizetype pos) {
    pos = skipSpace(text, pos);
    if (pos >= text.size())
        return -1;
    if (text[pos] == '"')
        return skipString(text, pos);
    if (text[pos] != '{' && text[pos] != '[') {
        // A scalar such as a number, true or null runs to the next comma or closing bracket, so
        // trailing blanks stay inside it and callers skip them afterwards.
        while (pos < text.size() && text[pos] != ',' && text[pos] != '}' && text[pos] != ']')
            ++pos;
        return pos;
    }
    // Both bracket kinds share one depth counter, and strings are skipped whole so that braces
    // inside text are not counted; for {"a":"}"} depth first returns to 0 at the final byte.
    int depth = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"') {
            pos = skipString(text, pos);
            if (pos < 0)
                return -1;
            continue;
        }
        if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && --depth == 0)
            return pos + 1;
        ++pos;
    }
    return -1;
}

// The members of the object that starts at `pos`: each name with the position of its value.
QList<std::pair<QString, qsizetype>> members(const QByteArray& text, qsizetype pos) {
    QList<std::pair<QString, qsizetype>> found;
    pos = skipSpace(text, pos);
    if (pos >= text.size() || text[pos] != '{')
        return {};
    ++pos;
    // An empty object or a missing name ends the list and keeps what was found so far, while a
    // malformed name, colon or value discards everything found.
    while (true) {
        pos = skipSpace(text, pos);
        if (pos >= text.size() || text[pos] != '"')
            return found;
        const qsizetype end = skipString(text, pos);
        if (end < 0)
            return {};
        // The name's raw text, escapes included, is decoded by parsing it inside a one-element
        // array.
        const QJsonDocument name = QJsonDocument::fromJson("[" + text.mid(pos, end - pos) + "]");
        pos = skipSpace(text, end);
        if (pos >= text.size() || text[pos] != ':')
            return {};
        // The recorded position is just past the colon; skipValue and members both skip the blanks
        // before the value.
        found.append({name.array().at(0).toString(), pos + 1});
        pos = skipValue(text, pos + 1);
        if (pos < 0)
            return {};
        pos = skipSpace(text, pos);
        if (pos >= text.size() || text[pos] != ',')
            return found;
        ++pos;
    }
}

} // namespace

QByteArray scheduleJsonText(const QList<ScheduleModel>& week) {
    OrderedJsonObject days;
    for (const ScheduleModel& row : week) {
        OrderedJsonObject hours;
        // Every written day is marked active, and a day absent from the list is not written at
        // all.
        hours.insert(QStringLiteral("start"), TimeRelatedExtension::toApiTime(row.start));
        hours.insert(QStringLiteral("end"), TimeRelatedExtension::toApiTime(row.end));
        hours.insert(QStringLiteral("isActive"), true);
        days.insert(row.day, hours);
    }
    OrderedJsonObject root;
    root.insert(QStringLiteral("schedule"), days);
    return root.toJsonText();
}

QStringList memberNamesInOrder(const QByteArray& json, const QString& key) {
    QStringList names;
    // Only top-level members are compared; if the key appears more than once, names is cleared
    // each time, so the members of the last occurrence win.
    for (const auto& [name, valuePos] : members(json, 0)) {
        if (name != key)
            continue;
        names.clear();
        for (const auto& member : members(json, valuePos))
            names.append(member.first);
    }
    return names;
}

bool readSchedule(const QByteArray& body, QList<ScheduleModel>* week, QString* error) {
    // A body that fails to parse gives an empty object here, so it is reported as the
    // missing-schedule error below.
    QJsonParseError parseError{};
    const QJsonObject root = QJsonDocument::fromJson(body, &parseError).object();
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (!data.isObject()) {
        *error = QStringLiteral("the answer holds no schedule");
        return false;
    }
    const QJsonObject days = data.toObject();
    QStringList order = memberNamesInOrder(body, QStringLiteral("data"));
    // The scan only gives the text's order; a body it could not follow keeps the parser's.
    if (order.size() != days.size())
        order = days.keys();
    QList<ScheduleModel> rows;
    for (const QString& day : order) {
        const QJsonValue value = days.value(day);
        // A null day is skipped without error, so a week can have fewer than seven rows.
        if (value.isNull())
            continue;
        const QJsonObject hours = value.toObject();
        const QJsonValue start = hours.value(QStringLiteral("start"));
        const QJsonValue end = hours.value(QStringLiteral("end"));
        const std::optional<QTime> startTime =
            start.isString() ? DateTimeFormats::toTime(start.toString()) : std::nullopt;
        const std::optional<QTime> endTime = end.isString() ? DateTimeFormats::toTime(end.toString()) : std::nullopt;
        // A day whose value is not an object reads both times from an empty object, so it fails
        // here too. On any failure week is left untouched, because it is assigned only at the end.
        if (!value.isObject() || !startTime || !endTime) {
            *error = QStringLiteral("the hours of %1 cannot be read").arg(day);
            return false;
        }
        rows.append({day, *startTime, *endTime});
    }
    *week = std::move(rows);
    return true;
}
