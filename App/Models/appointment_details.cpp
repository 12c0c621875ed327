/*
 * Converts one appointment row between server JSON and an AppointmentDetails record, and derives
 * the card's display values from it. fromJson reads each key through a JsonReader and hands the
 * filled record to readResult. toOrderedJson writes the same keys back in the same order.
 * chooseStatus and showSnackText both branch first on the lower-cased audioType and then on the
 * status code. aLength and formatDuration turn the stored "HH:MM:SS" length into a short label,
 * and groupItemsByDate buckets a list of records by their appDate for the day-grouped list.
 */
#include "Models/appointment_details.h"

#include "Models/json_read.h"

#include <QStringList>

#include <algorithm>

std::optional<AppointmentDetails> AppointmentDetails::fromJson(const QJsonObject& json, QString* error) {
    JsonReader r(json);
    AppointmentDetails a;
    a.bookingappointment_id = r.requiredId("bookingappointment_id");
    a.patient_id = r.textForm("patient_id");
    a.booktime_date = r.dateTimeOrNull("booktime_date");
    a.is_read = r.textForm("is_read");
    a.ehr_posted_status = r.textForm("ehr_posted_status");
    a.booktime_status = r.textOrNull("booktime_status");
    a.appDate = r.textOrNull("appDate");
    a.start_time = r.textOrNull("start_time");
    a.patient_fname = r.textOrNull("patient_fname");
    a.patient_lname = r.textOrNull("patient_lname");
    a.patient_name = r.textOrNull("patient_name");
    // A name of only spaces becomes absent rather than empty: "  " trims to "" and is reset, so
    // toOrderedJson writes null for it.
    if (a.patient_name) {
        *a.patient_name = a.patient_name->trimmed();
        if (a.patient_name->isEmpty())
            a.patient_name.reset();
    }
    a.mrn = r.textOrNull("mrn");
    a.age = r.textOrNull("age");
    a.DOB = r.textOrNull("DOB");
    a.gender = r.textOrNull("gender");
    a.phone_code = r.textOrNull("phone_code");
    a.mobile = r.textOrNull("mobile");
    a.email = r.textOrNull("email");
    a.appreason_name = r.textOrNull("appreason_name");
    // reason_forvisit is a plain string: a missing key reads as "" and is written back as "",
    // never as null.
    a.reason_forvisit = r.textOr("reason_forvisit", QString());
    a.audioType = r.textOrNull("audioType");
    a.assembly_ai_content = r.textOrNull("assembly_ai_content");
    a.level4_edited_content = r.textOrNull("level4_edited_content");
    a.audioFile = r.textOrNull("audioFile");
    a.audio_length = r.textOrNull("audio_length");
    a.documentStatus = r.textOrNull("documentStatus");
    // audioId is set only when the key holds a non-null value; otherwise it stays unset and is
    // written as null.
    if (r.contains("audioId") && !r.value("audioId").isNull())
        a.audioId = r.textForm("audioId");
    a.status = r.textForm("status");
    // docFile keeps whatever JSON value the server sent, of any kind; a missing key is turned into
    // null so the written object always carries an explicit docFile value.
    a.docFile = r.value("docFile");
    if (a.docFile.isUndefined())
        a.docFile = QJsonValue(QJsonValue::Null);
    a.docId = r.textOrNull("docId");
    a.file_name = r.textOrNull("file_name");
    // An empty file_name is treated as no file, the same case chooseStatus checks for dictations.
    if (a.file_name && a.file_name->isEmpty())
        a.file_name.reset();
    a.visit_cc = r.textOrNull("visit_cc");
    a.MeetingID = r.textOrNull("MeetingID");
    a.isASRDocumented = r.textOrNull("isASRDocumented");
    a.isPlainTextDocumented = r.textOrNull("isPlainTextDocumented");
    // When audio_status is absent it falls back to "2", the same value as the member's default.
    a.audio_status = r.textForm("audio_status", QStringLiteral("2"));
    return readResult(r, std::move(a), error);
}

OrderedJsonObject AppointmentDetails::toOrderedJson() const {
    OrderedJsonObject json;
    json.insert(QStringLiteral("bookingappointment_id"), bookingappointment_id);
    json.insert(QStringLiteral("patient_id"), patient_id);
    // Only the calendar day of booktime_date is written, so its time of day does not survive a
    // write and a reread.
    json.insert(QStringLiteral("booktime_date"),
                booktime_date ? QJsonValue(dayText(booktime_date->date())) : QJsonValue(QJsonValue::Null));
    json.insert(QStringLiteral("is_read"), is_read);
    json.insert(QStringLiteral("ehr_posted_status"), ehr_posted_status);
    json.insert(QStringLiteral("booktime_status"), textOrNullValue(booktime_status));
    json.insert(QStringLiteral("appDate"), textOrNullValue(appDate));
    json.insert(QStringLiteral("start_time"), textOrNullValue(start_time));
    json.insert(QStringLiteral("patient_fname"), textOrNullValue(patient_fname));
    json.insert(QStringLiteral("patient_lname"), textOrNullValue(patient_lname));
    json.insert(QStringLiteral("patient_name"), textOrNullValue(patient_name));
    json.insert(QStringLiteral("mrn"), textOrNullValue(mrn));
    json.insert(QStringLiteral("age"), textOrNullValue(age));
    json.insert(QStringLiteral("DOB"), textOrNullValue(DOB));
    json.insert(QStringLiteral("gender"), textOrNullValue(gender));
    json.insert(QStringLiteral("phone_code"), textOrNullValue(phone_code));
    json.insert(QStringLiteral("mobile"), textOrNullValue(mobile));
    json.insert(QStringLiteral("email"), textOrNullValue(email));
    json.insert(QStringLiteral("appreason_name"), textOrNullValue(appreason_name));
    json.insert(QStringLiteral("reason_forvisit"), reason_forvisit);
    json.insert(QStringLiteral("audioType"), textOrNullValue(audioType));
    json.insert(QStringLiteral("assembly_ai_content"), textOrNullValue(assembly_ai_content));
    json.insert(QStringLiteral("level4_edited_content"), textOrNullValue(level4_edited_content));
    json.insert(QStringLiteral("audioFile"), textOrNullValue(audioFile));
    json.insert(QStringLiteral("audio_length"), textOrNullValue(audio_length));
    json.insert(QStringLiteral("documentStatus"), textOrNullValue(documentStatus));
    json.insert(QStringLiteral("audioId"), textOrNullValue(audioId));
    json.insert(QStringLiteral("status"), status);
    json.insert(QStringLiteral("docFile"), docFile);
    json.insert(QStringLiteral("docId"), textOrNullValue(docId));
    json.insert(QStringLiteral("file_name"), textOrNullValue(file_name));
    json.insert(QStringLiteral("visit_cc"), textOrNullValue(visit_cc));
    json.insert(QStringLiteral("MeetingID"), textOrNullValue(MeetingID));
    json.insert(QStringLiteral("isASRDocumented"), textOrNullValue(isASRDocumented));
    json.insert(QStringLiteral("isPlainTextDocumented"), textOrNullValue(isPlainTextDocumented));
    json.insert(QStringLiteral("audio_status"), audio_status);
    return json;
}

namespace {

// Lower-casing lets "Record" or "DICTATE" match; an absent audioType gives "", which matches no
// known type and so takes each caller's fallback branch.
QString lowerAudioType(const AppointmentDetails& a) {
    return a.audioType ? a.audioType->toLower() : QString();
}

// Exact, case-sensitive comparison against each listed text; an empty list gives false.
bool isOneOf(const QString& value, std::initializer_list<const char*> texts) {
    return std::any_of(texts.begin(), texts.end(), [&](const char* t) { return value == QLatin1String(t); });
}

} // namespace

// Example: audioType "Record", status "2", audio_status "1" gives "paused"; with audio_status "3"
// the same row gives "empty". Codes are compared as text, so "02" matches nothing and ends as
// "empty".
QString chooseStatus(const AppointmentDetails& a) {
    const QString type = lowerAudioType(a);
    const QString& s = a.status;
    if (type == QLatin1String("record")) {
        // A finished conversation is "1"; "3" is still being worked on.
        if (s == QLatin1String("0"))
            return QStringLiteral("loading");
        if (s == QLatin1String("2"))
            return a.audio_status != QLatin1String("3") ? QStringLiteral("paused") : QStringLiteral("empty");
        if (s == QLatin1String("1"))
            return QStringLiteral("completed");
        if (isOneOf(s, {"4", "5"}))
            return QStringLiteral("warning");
        if (isOneOf(s, {"6", "7", "3"}))
            return QStringLiteral("loading");
        return QStringLiteral("empty");
    }
    if (type == QLatin1String("dictate")) {
        // A finished dictation is "3".
        if (s == QLatin1String("0"))
            return QStringLiteral("loading");
        // Example: a dictation with status "2", audio_status "1" and file_name "a.wav" gives
        // "paused"; an unset or empty file_name gives "empty" whatever audio_status holds.
        if (s == QLatin1String("2")) {
            const bool hasFile = a.file_name && !a.file_name->isEmpty();
            return a.audio_status != QLatin1String("3") && hasFile ? QStringLiteral("paused") : QStringLiteral("empty");
        }
        if (s == QLatin1String("3"))
            return QStringLiteral("completed");
        if (s == QLatin1String("4"))
            return QStringLiteral("warning");
        return QStringLiteral("empty");
    }
    // Uploads have only two outcomes: "2" is paused, and every other status, "0" included, is a
    // warning.
    if (type == QLatin1String("upload"))
        return s == QLatin1String("2") ? QStringLiteral("paused") : QStringLiteral("warning");
    return QStringLiteral("empty");
}

std::pair<std::optional<QString>, bool> AppointmentDetails::showSnackText() const {
    using Result = std::pair<std::optional<QString>, bool>;
    const Result uploaded{QStringLiteral("Audio uploaded"), true};
    const Result generating{QStringLiteral("Generating Notes"), true};
    const Result notClear{QStringLiteral("Audio not clear"), false};
    const Result failed{QStringLiteral("Failed to generate notes"), false};
    const Result issues{QStringLiteral("Issues in records"), false};
    const Result none{std::nullopt, false};

    // Example: a recording with status "3" gives ("Generating Notes", true), while status "4"
    // gives ("Audio not clear", false).
    const QString type = lowerAudioType(*this);
    const QString& s = status;
    if (type == QLatin1String("record")) {
        if (isOneOf(s, {"0", "6"}))
            return uploaded;
        if (isOneOf(s, {"1", "2"}))
            return none;
        if (isOneOf(s, {"3", "7"}))
            return generating;
        if (s == QLatin1String("4"))
            return notClear;
        if (s == QLatin1String("5"))
            return failed;
        // Any other status, including the default "null", ends here, as does any unknown or absent
        // audioType further down.
        return issues;
    }
    if (type == QLatin1String("dictate")) {
        if (isOneOf(s, {"0", "6"}))
            return uploaded;
        if (isOneOf(s, {"1", "2", "3"}))
            return none;
        if (s == QLatin1String("4"))
            return notClear;
        if (s == QLatin1String("5"))
            return failed;
        return issues;
    }
    if (type == QLatin1String("upload"))
        return none;
    return issues;
}

QString AppointmentDetails::aLength() const {
    // A zero length "00:00:00" gives "" just like an absent one, so a card shows no length for an
    // empty recording.
    if (!audio_length || *audio_length == QLatin1String("00:00:00"))
        return QString();
    return QStringLiteral("| ") + formatDuration(*audio_length);
}

// Example: "00:01:30" is 90 seconds and gives "01:30 min"; "00:00:45" gives "00:45 sec";
// "00:02:05" gives "02:05 mins"; "01:05:30" gives "01:05 hrs", since the seconds are dropped from
// an hour on.
QString formatDuration(const QString& length) {
    const QStringList parts = length.split(QLatin1Char(':'));
    // Exactly three colon-separated parts are needed, so "1:30" or "00:01:30:00" give "".
    if (parts.size() != 3)
        return QString();
    int values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok, 10);
        // A part that is not a number, or is negative, makes the whole length malformed.
        if (!ok || values[i] < 0)
            return QString();
    }
    const auto [hours, minutes, seconds] = values;
    // Hours have no upper bound, but minutes or seconds over 59 are rejected rather than carried.
    if (minutes >= 60 || seconds >= 60)
        return QString();

    // Hours are widened to 64 bits before multiplying, so a large hour count cannot overflow int;
    // minutes and seconds are below 60 here, so their products stay small.
    const qint64 total = qint64(hours) * 3600 + minutes * 60 + seconds;
    // Pads to at least two digits; wider numbers are kept whole, so 100 hours shows as "100:00
    // hrs".
    const auto pad = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (total < 3600) {
        // The unit follows the total, not the minute field: under 60 s is "sec", 60 to 119 s is
        // "min", and anything longer is "mins".
        const char* unit = total < 60 ? " sec" : (total < 120 ? " min" : " mins");
        return pad(total / 60) + QLatin1Char(':') + pad(total % 60) + QLatin1String(unit);
    }
    return pad(total / 3600) + QLatin1Char(':') + pad((total / 60) % 60) + QStringLiteral(" hrs");
}

QList<GroupedContent> groupItemsByDate(const QList<AppointmentDetails>& appointments) {
    // Grouped by calendar day; the local midnight of each day is worked out once per group, since every
    // local-time conversion asks the system's time-zone data.
    struct Day {
        QDate date;
        QList<AppointmentDetails> appointments;
    };
    QList<Day> days;
    QList<AppointmentDetails> unreadable;
    for (const AppointmentDetails& appointment : appointments) {
        // A row with no appDate, or one that parseMonthDayYear cannot read, is set aside instead
        // of grouped.
        const auto date = appointment.appDate ? parseMonthDayYear(*appointment.appDate) : std::nullopt;
        if (!date) {
            unreadable.append(appointment);
            continue;
        }
        // Linear search over the days found so far: a day's first row opens its group and later
        // rows append, so each day keeps the rows' list order.
        auto day = std::find_if(days.begin(), days.end(), [&](const Day& d) { return d.date == *date; });
        if (day == days.end())
            days.append({*date, {appointment}});
        else
            day->appointments.append(appointment);
    }
    // Newest day first; each day appears once, so the sort cannot reorder rows within a day.
    std::sort(days.begin(), days.end(), [](const Day& a, const Day& b) { return a.date > b.date; });
    QList<GroupedContent> groups;
    // One more slot for a possible group of unreadable rows.
    groups.reserve(days.size() + 1);
    // days is walked by reference so each day's rows are moved into its group instead of copied;
    // startOfDay gives that date's local midnight.
    for (Day& day : days)
        groups.append({day.date.startOfDay(), std::move(day.appointments)});
    // Unreadable rows go last under an invalid QDateTime, and that group is added only when there
    // are some.
    if (!unreadable.isEmpty())
        groups.append({QDateTime(), unreadable});
    return groups;
}
