// libFuzzer target over the JSON records the store keeps and reads back at start: the cached appointments
// list (a JSON list of rows) and the provider's profile (one object). Input: JSON text; a list is read as
// the cached appointments, an object as the profile, and every element of a list also as a profile.
#include "Models/appointment_details.h"
#include "Models/ordered_json.h"
#include "Models/user_info.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

QJsonValue reread(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    require(error.error == QJsonParseError::NoError);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// What the store writes of a record it read, it reads again to the same record: a row that read once must
// not cost the provider the whole cached list at the next start.
void appointmentsRoundTrip(const QJsonArray& rows) {
    QList<AppointmentDetails> read;
    for (const QJsonValue& row : rows) {
        if (!row.isObject())
            return; // the store refuses the whole list, as it does at start
        std::optional<AppointmentDetails> appointment = AppointmentDetails::fromJson(row.toObject());
        if (!appointment)
            return;
        // What the cards show of a row is worked out from any row that read.
        chooseStatus(*appointment);
        appointment->showSnackText();
        appointment->aLength();
        read.append(std::move(*appointment));
    }
    groupItemsByDate(read);

    QList<OrderedJsonObject> written;
    for (const AppointmentDetails& appointment : read)
        written.append(appointment.toOrderedJson());
    const QByteArray text = orderedJsonArrayText(written);
    const QJsonArray again = reread(text).toArray();
    require(again.size() == read.size());
    QList<OrderedJsonObject> rewritten;
    for (const QJsonValue& row : again) {
        require(row.isObject());
        const std::optional<AppointmentDetails> appointment = AppointmentDetails::fromJson(row.toObject());
        require(appointment.has_value());
        rewritten.append(appointment->toOrderedJson());
    }
    require(orderedJsonArrayText(rewritten) == text);
}

void profileRoundTrip(const QJsonObject& object) {
    const std::optional<UserInfo> profile = UserInfo::fromJson(object);
    if (!profile)
        return;
    const QByteArray text = profile->toOrderedJson().toJsonText();
    const QJsonValue again = reread(text);
    require(again.isObject());
    const std::optional<UserInfo> second = UserInfo::fromJson(again.toObject());
    require(second.has_value());
    require(second->toOrderedJson().toJsonText() == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (document.isArray()) {
        const QJsonArray rows = document.array();
        appointmentsRoundTrip(rows);
        for (const QJsonValue& row : rows)
            if (row.isObject())
                profileRoundTrip(row.toObject());
    } else if (document.isObject()) {
        profileRoundTrip(document.object());
        appointmentsRoundTrip(QJsonArray{document.object()});
    }
    return 0;
}
