#pragma once

#include "Models/ordered_json.h"

#include <QJsonObject>

// Counters of the appointment list's filters.
struct CountList {
    int read_count = 0;
    int unread_count = 0;
    int ehr_posted_count = 0;
    int inactive_count = 0;
    int paused_status = 0;

    // Never fails: one missing or unreadable counter zeroes all five.
    static CountList fromJson(const QJsonObject& json);

    // The filter labels keyed by the label's lower-case word, in the order the filter menu lists them.
    OrderedJsonObject toOrderedJson() const;
    QJsonObject toJson() const { return toOrderedJson().toObject(); }
};
