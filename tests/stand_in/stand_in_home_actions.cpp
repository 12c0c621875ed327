/*
 * Keeps an in-memory list of appointments and a queue of notifications, and answers the home
 * screen's requests from them. The constructor builds today's sample day, fills the bell with
 * three notifications and registers the handlers through install. The card actions edit copies of
 * rows and write them back through appointment and replaceAppointment, so their changes show in
 * later list and counter requests. categoryOf puts each row into exactly one of five categories.
 * The list filter and the counters both use those categories, together with the optional selDate
 * day. Notifications advance by themselves only once setNotificationPeriod starts the timer.
 */
#include "stand_in_home_actions.h"

#include "stand_in_server.h"

#include <QDateTime>
#include <QJsonValue>
#include <QSet>

using namespace std::chrono_literals;

namespace {

// Second argument of addAction for the notes actions below; the scribe and profile actions pass
// other names.
const QString kNotes = QStringLiteral("ParlixNotes");
// The period installHomeServicesActions gives the notification timer; the constructor alone leaves
// the timer stopped.
constexpr auto kDemoNotificationPeriod = 30s;

// A row's field as a string. A missing key, a number or null all give an empty string, so every
// test below compares texts only: is_read as the JSON number 0 reads as "" and counts as Unread.
QString text(const QJsonObject& row, const char* key) {
    const QJsonValue value = row.value(QLatin1StringView(key));
    return value.isString() ? value.toString() : QString();
}

// A row whose booktime_status is anything but "1", a missing key included, counts as deleted.
bool active(const QJsonObject& row) {
    return text(row, "booktime_status") == QLatin1String("1");
}

// Only an explicit "0" means not posted; a missing or non-string ehr_posted_status makes the row
// posted.
bool posted(const QJsonObject& row) {
    return text(row, "ehr_posted_status") != QLatin1String("0");
}

// Paused needs status "2" together with an audio_status other than "3". Sophia Davis of the sample
// day (status "2", audio_status "1") is paused; status "2" with audio_status "3" is not.
bool paused(const QJsonObject& row) {
    return text(row, "status") == QLatin1String("2") && text(row, "audio_status") != QLatin1String("3");
}

// The counters partition the active rows the "all" filter lists: paused, else read, else unread.
enum class Category { Read, Unread, Paused, Posted, Deleted };

// The checks run in priority order: a deleted row stays Deleted even when posted, and a posted row
// stays Posted even when paused. An is_read of "0" yields Read, and any other value, a missing one
// included, yields Unread. The enum's order also indexes the counters array of
// get_dropdown_counts_2.
Category categoryOf(const QJsonObject& row) {
    if (!active(row))
        return Category::Deleted;
    if (posted(row))
        return Category::Posted;
    if (paused(row))
        return Category::Paused;
    return text(row, "is_read") == QLatin1String("0") ? Category::Read : Category::Unread;
}

// The day the body's selDate names; none for JSON null (every day).
std::optional<QDate> selectedDay(const QJsonObject& body, bool* valid) {
    // A missing selDate is undefined, neither null nor a string, so it leaves *valid false and the
    // request is refused. Only an explicit null means every day.
    const QJsonValue value = body.value(QLatin1StringView("selDate"));
    *valid = value.isNull() || value.isString();
    if (!value.isString())
        return std::nullopt;
    // Text in another layout, such as "02/12/2024", parses to an invalid date and also makes
    // *valid false.
    const QDate day = QDate::fromString(value.toString(), QStringLiteral("yyyy-MM-dd"));
    *valid = day.isValid();
    return day;
}

bool onDay(const QJsonObject& row, const std::optional<QDate>& day) {
    // With a day given, a row whose appDate is missing or not in MM/dd/yyyy form parses to an
    // invalid date and never matches.
    return !day || QDate::fromString(text(row, "appDate"), QStringLiteral("MM/dd/yyyy")) == *day;
}

// Missing keys and non-string values give an empty string. That finds no appointment and, for
// txtSearch, matches every patient.
QString bodyText(const StandInRequest& request, const char* key) {
    return request.json.toObject().value(QLatin1StringView(key)).toString();
}

// A C string of the sample table as JSON: a text, or null for none.
QJsonValue textValue(const char* value) {
    // Lets a null pointer in the visit table below stand for JSON null.
    return value ? QJsonValue(QString::fromUtf8(value)) : QJsonValue(QJsonValue::Null);
}

// Twelve-hour clock text: 9:00 gives "09:00 AM" and 13:30 gives "01:30 PM".
QString time(int hour, int minute) {
    return QTime(hour, minute).toString(QStringLiteral("hh:mm AP"));
}

// Fixed profile of the assigned scribe; its id 41 matches the scribeUserId that getScribeAssign
// returns.
QJsonObject scribeCard() {
    return QJsonObject{
        {QStringLiteral("id"), 41},
        {QStringLiteral("email"), QStringLiteral("jordan.lee@scribes.example")},
        {QStringLiteral("practice_name"), QStringLiteral("Riverside Family Practice")},
        {QStringLiteral("detected_timezone"), QStringLiteral("America/New_York")},
        {QStringLiteral("scribe_id"), QStringLiteral("SCR-041")},
        {QStringLiteral("created_at"), QStringLiteral("2024-02-12T09:30:00Z")},
        {QStringLiteral("assignedDtTime"), QStringLiteral("2024-02-12 09:30:00")},
        {QStringLiteral("name"), QStringLiteral("Jordan Lee")},
        {QStringLiteral("year_of_exp"), QStringLiteral("6")},
        {QStringLiteral("ehr_name"), QStringLiteral("Sample EHR")},
        {QStringLiteral("speciality_name"), QStringLiteral("Family Medicine")},
        {QStringLiteral("profile_picture"), QStringLiteral("")},
        {QStringLiteral("dispPicPath"), QStringLiteral("")},
        {QStringLiteral("specialty_array"), QStringLiteral("Family Medicine")},
        {QStringLiteral("ehr_array"), QStringLiteral("Sample EHR")},
        {QStringLiteral("gender"), QStringLiteral("Female")},
    };
}

// Three messages dated back from the moment of each request, so the history always looks recent.
// The first is 24*60+5 = 1445 minutes earlier, a day and five minutes.
QJsonArray chatHistory(const QString& provider, const QString& scribe) {
    const QDateTime now = QDateTime::currentDateTime();
    // Provider and scribe swap as sender and receiver according to the direction; every message is
    // marked read.
    auto message = [&](bool fromProvider, const QString& words, int minutesAgo, int conversation) {
        return QJsonObject{
            {QStringLiteral("sender"), fromProvider ? provider : scribe},
            {QStringLiteral("receiver"), fromProvider ? scribe : provider},
            {QStringLiteral("message"), words},
            {QStringLiteral("is_read"), 1},
            {QStringLiteral("conversation_id"), conversation},
            {QStringLiteral("date"), now.addSecs(-60 * minutesAgo).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        };
    };
    return QJsonArray{
        message(false, QStringLiteral("Good morning! I'm your scribe today."), 24 * 60 + 5, 1),
        message(true, QStringLiteral("Thanks, the first visits are in the list."), 24 * 60, 2),
        message(false, QStringLiteral("The note for the 9:00 visit is ready for review."), 30, 3),
    };
}

} // namespace

// Parenting to the server lets it own this object, and lets standInHome find it by the object name
// set next.
StandInHome::StandInHome(StandInServer& server)
    : QObject(&server) {
    setObjectName(QStringLiteral("standInHome"));
    m_appointments = sampleDay(QDate::currentDate());
    // Three advances fill the bell with notifications 3, 2 and 1, in that order, before any timer
    // runs.
    for (int i = 0; i < 3; ++i)
        advanceNotifications();
    // The timer is only connected here; it stays stopped until setNotificationPeriod starts it.
    connect(&m_notificationTimer, &QTimer::timeout, this, &StandInHome::advanceNotifications);
    install(server);
}

std::optional<QJsonObject> StandInHome::appointment(const QString& id) const {
    // Linear search that returns a copy of the first row with that id, skipping non-object rows.
    // Edits to the copy take effect only through replaceAppointment.
    for (const QJsonValue& row : m_appointments) {
        if (row.isObject() && text(row.toObject(), "bookingappointment_id") == id)
            return row.toObject();
    }
    return std::nullopt;
}

void StandInHome::replaceAppointment(const QJsonObject& row) {
    const QString id = text(row, "bookingappointment_id");
    // Only the first row with the same id is replaced, and a row with a new id is appended. A row
    // without a string id has an empty id, so it replaces the first row that also lacks one.
    for (qsizetype i = 0; i < m_appointments.size(); ++i) {
        if (m_appointments.at(i).isObject() && text(m_appointments.at(i).toObject(), "bookingappointment_id") == id) {
            m_appointments.replace(i, row);
            return;
        }
    }
    m_appointments.append(row);
}

void StandInHome::advanceNotifications() {
    // Newest first, as a ticket inbox lists them; three at a time.
    m_notifications.prepend(sampleNotification(++m_notificationNumber));
    // Trimming after the prepend keeps three entries by dropping the oldest.
    while (m_notifications.size() > 3)
        m_notifications.removeLast();
}

void StandInHome::setNotificationPeriod(std::chrono::milliseconds period) {
    // Stopping first lets a new period replace the old one; a zero or negative period leaves the
    // timer stopped.
    m_notificationTimer.stop();
    if (period.count() > 0)
        m_notificationTimer.start(period);
}

// Defaults for one appointment on that day: booked, not posted, status "1" and is_read "1" (so
// Unread), at 09:00. The id feeds patient_id, mrn, email and audioId: "101" gives "p101", "MRN101"
// and audioId 1001, while a non-numeric id gives audioId 900.
QJsonObject StandInHome::sampleRow(const QString& id, const QDate& day) {
    return QJsonObject{
        {QStringLiteral("bookingappointment_id"), id},
        {QStringLiteral("patient_id"), QStringLiteral("p") + id},
        {QStringLiteral("booktime_date"), day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 09:00:00")},
        {QStringLiteral("is_read"), QStringLiteral("1")},
        {QStringLiteral("ehr_posted_status"), QStringLiteral("0")},
        {QStringLiteral("booktime_status"), QStringLiteral("1")},
        {QStringLiteral("appDate"), day.toString(QStringLiteral("MM/dd/yyyy"))},
        {QStringLiteral("start_time"), time(9, 0)},
        {QStringLiteral("patient_fname"), QStringLiteral("Sample")},
        {QStringLiteral("patient_lname"), QStringLiteral("Patient")},
        {QStringLiteral("patient_name"), QStringLiteral("Sample Patient")},
        {QStringLiteral("mrn"), QStringLiteral("MRN") + id},
        {QStringLiteral("age"), QStringLiteral("42")},
        {QStringLiteral("DOB"), QStringLiteral("03/14/1983")},
        {QStringLiteral("gender"), QStringLiteral("Female")},
        {QStringLiteral("phone_code"), QStringLiteral("+1")},
        {QStringLiteral("mobile"), QStringLiteral("5550100")},
        {QStringLiteral("email"), QStringLiteral("patient") + id + QStringLiteral("@example.com")},
        {QStringLiteral("appreason_name"), QStringLiteral("Follow-up")},
        {QStringLiteral("reason_forvisit"), QStringLiteral("Routine check")},
        {QStringLiteral("audioType"), QStringLiteral("record")},
        {QStringLiteral("assembly_ai_content"), QJsonValue::Null},
        {QStringLiteral("level4_edited_content"), QJsonValue::Null},
        {QStringLiteral("audioFile"), QJsonValue::Null},
        {QStringLiteral("audio_length"), QStringLiteral("00:00:00")},
        {QStringLiteral("documentStatus"), QJsonValue::Null},
        {QStringLiteral("audioId"), 900 + id.toInt()},
        {QStringLiteral("status"), QStringLiteral("1")},
        {QStringLiteral("docFile"), QJsonValue::Null},
        {QStringLiteral("docId"), QJsonValue::Null},
        {QStringLiteral("file_name"), QJsonValue::Null},
        {QStringLiteral("visit_cc"), QJsonValue::Null},
        {QStringLiteral("MeetingID"), QJsonValue::Null},
        {QStringLiteral("isASRDocumented"), QJsonValue::Null},
        {QStringLiteral("isPlainTextDocumented"), QJsonValue::Null},
        {QStringLiteral("audio_status"), QStringLiteral("3")},
    };
}

QJsonArray StandInHome::sampleDay(const QDate& today) {
    // One table entry per visit. Each null pointer field becomes JSON null in the row, except
    // status, whose key is removed instead.
    struct Visit {
        const char* name;
        int hour;
        int minute;
        const char* audioType; // nullptr: no recording yet
        const char* status;    // nullptr: the key is missing
        const char* audioStatus;
        const char* isRead;
        const char* posted;
        const char* booked;
        const char* length;
        const char* reason;
        const char* visitType;
        int daysAgo;
    };
    // One visit per state the list shows, for the conversation recording, the dictation and the picked
    // file, and a deleted, a posted and a read one; two of yesterday for the day filter.
    static const Visit visits[] = {
        {"Emma Johnson", 8, 30, "record", "1", "3", "0", "0", "1", "00:12:05", "Knee pain after a fall", "New Patient",
         0},
        {"Noah Williams", 9, 0, "record", "1", "3", "1", "0", "1", "00:07:42", "Blood pressure review", "Follow-up", 0},
        {"Olivia Brown", 9, 30, "dictate", "3", "3", "0", "1", "1", "00:03:10", "Annual physical", "Follow-up", 0},
        {"Liam O&#039;Brien", 10, 0, "record", "0", "2", "1", "0", "1", "00:00:00", "Persistent cough", "New Patient",
         0},
        {"Ava Martinez", 10, 30, "record", "7", "3", "1", "0", "1", "00:15:20", "Migraine", "Follow-up", 0},
        {"Sophia Davis", 11, 0, "record", "2", "1", "1", "0", "1", "00:04:55", "Diabetes check", "Follow-up", 0},
        {"Mason Garcia", 11, 30, "dictate", "2", "1", "1", "0", "1", "00:01:05", "Rash on both arms", "New Patient", 0},
        {"Mia Thomas", 12, 0, "upload", "2", "1", "1", "0", "1", "00:09:00", "Sleep problems", "Follow-up", 0},
        {"Isabella Wilson", 13, 0, "record", "4", "3", "1", "0", "1", "00:00:45", "Back pain", "Follow-up", 0},
        {"Lucas Anderson", 13, 30, "record", "5", "3", "1", "0", "1", "00:20:00", "Anxiety follow-up", "Follow-up", 0},
        {"Ethan Taylor", 14, 0, nullptr, nullptr, nullptr, "1", "0", "1", nullptr, "", "New Patient", 0},
        {"James Jackson", 14, 30, "dictate", "6", "3", "1", "0", "1", "00:02:30", "Medication refill", "Follow-up", 0},
        {"Charlotte Moore", 15, 0, "record", "1", "3", "0", "0", "0", "00:10:10", "Ear infection", "Follow-up", 0},
        {"Henry White", 15, 30, "record", "1", "3", "1", "0", "1", "01:05:09", "Long consultation", "Follow-up", 0},
        {"Amelia Harris", 10, 0, "record", "1", "3", "0", "0", "1", "00:11:11", "Sprained ankle", "Follow-up", 1},
        {"Benjamin Clark", 11, 0, "dictate", "3", "3", "1", "0", "1", "00:05:00", "Allergy review", "Follow-up", 1},
    };
    QJsonArray rows;
    // Ids run from 101 in table order, so the sixteen visits get 101 to 116, and yesterday's two
    // are 115 and 116.
    int number = 101;
    for (const Visit& visit : visits) {
        // daysAgo shifts both appDate and booktime_date; appDate is what the selDate filter
        // compares.
        const QDate day = today.addDays(-visit.daysAgo);
        QJsonObject row = sampleRow(QString::number(number++), day);
        const QString name = QString::fromUtf8(visit.name);
        row.insert(QStringLiteral("patient_name"), name);
        // The first word becomes the first name, and everything after the first space the last
        // name.
        row.insert(QStringLiteral("patient_fname"), name.section(QLatin1Char(' '), 0, 0));
        row.insert(QStringLiteral("patient_lname"), name.section(QLatin1Char(' '), 1));
        row.insert(QStringLiteral("start_time"), time(visit.hour, visit.minute));
        row.insert(QStringLiteral("booktime_date"),
                   QDateTime(day, QTime(visit.hour, visit.minute)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        row.insert(QStringLiteral("audioType"), textValue(visit.audioType));
        if (visit.status)
            row.insert(QStringLiteral("status"), textValue(visit.status));
        else
            row.remove(QStringLiteral("status"));
        row.insert(QStringLiteral("audio_status"), textValue(visit.audioStatus));
        row.insert(QStringLiteral("is_read"), textValue(visit.isRead));
        row.insert(QStringLiteral("ehr_posted_status"), textValue(visit.posted));
        row.insert(QStringLiteral("booktime_status"), textValue(visit.booked));
        row.insert(QStringLiteral("audio_length"), textValue(visit.length));
        row.insert(QStringLiteral("reason_forvisit"), textValue(visit.reason));
        row.insert(QStringLiteral("appreason_name"), textValue(visit.visitType));
        // A visit with no recording gets a null audioId in place of sampleRow's number.
        if (!visit.audioType)
            row.insert(QStringLiteral("audioId"), QJsonValue::Null);
        // number has already been incremented, so number - 1 is this row's id: Sophia Davis, sixth
        // in the table, gets "visit_106.m4a".
        if (visit.audioType && QByteArrayView(visit.status) == "2")
            row.insert(QStringLiteral("file_name"), QStringLiteral("visit_%1.m4a").arg(number - 1));
        rows.append(row);
    }
    return rows;
}

// Ids follow the running number: number 4 gives id 5004 and "Ticket #1004". The posted date is the
// moment of creation.
QJsonObject StandInHome::sampleNotification(int number) {
    return QJsonObject{
        {QStringLiteral("is_from"), QStringLiteral("support")},
        {QStringLiteral("sendername"), QStringLiteral("Notewise Support")},
        {QStringLiteral("receivername"), QStringLiteral("Sample Provider")},
        {QStringLiteral("id"), 5000 + number},
        {QStringLiteral("user_name"), QStringLiteral("support")},
        {QStringLiteral("notifyTxt"), QStringLiteral("Ticket #%1 has a new reply").arg(1000 + number)},
        {QStringLiteral("posteddate"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
    };
}

// Only the first filter flag equal to 1 counts, in the order un_read, read, deleted, paused,
// ehr_status, so a body with both read and paused set lists read rows. Flags that are missing,
// strings or other numbers read as 0. With no flag set, the default lists Read, Unread and Paused
// rows, but not deleted or posted ones.
bool StandInHome::listedBy(const QJsonObject& row, const QJsonObject& body) {
    const Category category = categoryOf(row);
    auto flag = [&body](const char* key) { return body.value(QLatin1StringView(key)).toInt() == 1; };
    if (flag("un_read"))
        return category == Category::Unread;
    if (flag("read"))
        return category == Category::Read;
    if (flag("deleted"))
        return category == Category::Deleted;
    if (flag("paused"))
        return category == Category::Paused;
    if (flag("ehr_status"))
        return category == Category::Posted;
    return category == Category::Read || category == Category::Unread || category == Category::Paused;
}

void StandInHome::install(StandInServer& server) {
    // Lists the rows of the selected day that match the filter flags. A missing or malformed
    // selDate is refused before any row is looked at.
    server.addAction(QStringLiteral("getAppointmentList"), kNotes, [this](const StandInRequest& request) {
        const QJsonObject body = request.json.toObject();
        bool valid = false;
        const std::optional<QDate> day = selectedDay(body, &valid);
        if (!valid)
            return StandInReply::refusal(QStringLiteral("Invalid date"));
        QJsonArray listed;
        for (const QJsonValue& row : m_appointments) {
            // Rows a test made malformed are passed on as they are: the client must cope with them.
            if (!row.isObject() || (onDay(row.toObject(), day) && listedBy(row.toObject(), body)))
                listed.append(row);
        }
        return StandInReply::success(listed);
    });

    server.addAction(QStringLiteral("get_dropdown_counts_2"), kNotes, [this](const StandInRequest& request) {
        bool valid = false;
        const std::optional<QDate> day = selectedDay(request.json.toObject(), &valid);
        if (!valid)
            return StandInReply::refusal(QStringLiteral("Invalid date"));
        // One counter per Category, indexed by the enum's value. Unlike the list, every category
        // on the day is counted and non-object rows are skipped.
        int counts[5] = {};
        for (const QJsonValue& row : m_appointments) {
            if (row.isObject() && onDay(row.toObject(), day))
                ++counts[static_cast<int>(categoryOf(row.toObject()))];
        }
        // The server writes its counters as texts.
        auto count = [&counts](Category category) { return QString::number(counts[static_cast<int>(category)]); };
        return StandInReply::success(QJsonObject{
            {QStringLiteral("read_count"), count(Category::Read)},
            {QStringLiteral("unread_count"), count(Category::Unread)},
            {QStringLiteral("ehr_posted_count"), count(Category::Posted)},
            {QStringLiteral("inactive_count"), count(Category::Deleted)},
            {QStringLiteral("paused_status"), count(Category::Paused)},
        });
    });

    server.addAction(QStringLiteral("is_read_verification"), kNotes, [this](const StandInRequest& request) {
        // Changes go to a copy and reach the list only through replaceAppointment after a known
        // action. An unknown action_type is refused and leaves the list untouched.
        std::optional<QJsonObject> row = appointment(bodyText(request, "is_read_bookingappointment_id"));
        if (!row)
            return StandInReply::refusal(QStringLiteral("Appointment not found"));
        const QString action = bodyText(request, "action_type");
        // "0" becomes "1", and any other value, a missing one included, becomes "0".
        auto flip = [&row](const char* key) {
            row->insert(QLatin1StringView(key),
                        text(*row, key) == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0"));
        };
        QString message;
        if (action == QLatin1String("read")) {
            // Read and Unread send the same request; the server turns the flag over.
            flip("is_read");
            message = QStringLiteral("Read status updated");
        } else if (action == QLatin1String("restore")) {
            // Restoring a row that is not deleted leaves it as it was.
            row->insert(QStringLiteral("booktime_status"), QStringLiteral("1"));
            message = QStringLiteral("Appointment restored");
        } else if (action == QLatin1String("post_hr")) {
            flip("ehr_posted_status");
            message = QStringLiteral("EHR status updated");
        } else {
            return StandInReply::refusal(QStringLiteral("Invalid action"));
        }
        replaceAppointment(*row);
        return StandInReply::success(QJsonValue(QJsonValue::Undefined), message);
    });

    // Deleting only sets booktime_status to "0", which makes the row Deleted; the restore action
    // of is_read_verification brings it back.
    server.addAction(QStringLiteral("deleteSoapNote"), kNotes, [this](const StandInRequest& request) {
        std::optional<QJsonObject> row = appointment(bodyText(request, "AppointmentId"));
        if (!row)
            return StandInReply::refusal(QStringLiteral("Appointment not found"));
        row->insert(QStringLiteral("booktime_status"), QStringLiteral("0"));
        replaceAppointment(*row);
        return StandInReply::success(QJsonValue(QJsonValue::Undefined), QStringLiteral("Note deleted"));
    });

    server.addAction(QStringLiteral("getPatientList"), kNotes, [this](const StandInRequest& request) {
        // An empty or missing txtSearch matches every name, since every string contains the empty
        // string.
        const QString search = bodyText(request, "txtSearch");
        QJsonArray patients;
        QSet<QString> seen;
        for (const QJsonValue& value : m_appointments) {
            // A non-object row turns into an empty object with an empty patient_id, so it is
            // skipped.
            const QJsonObject row = value.toObject();
            const QString id = text(row, "patient_id");
            // Deduplicates by patient_id and keeps the fields of the first row seen. The match is
            // a case-insensitive substring of patient_name.
            if (id.isEmpty() || seen.contains(id) || !text(row, "patient_name").contains(search, Qt::CaseInsensitive))
                continue;
            seen.insert(id);
            patients.append(QJsonObject{
                {QStringLiteral("patient_id"), id},
                {QStringLiteral("mrn"), row.value(QLatin1StringView("mrn"))},
                {QStringLiteral("patient_fname"), row.value(QLatin1StringView("patient_fname"))},
                {QStringLiteral("patient_lname"), row.value(QLatin1StringView("patient_lname"))},
                {QStringLiteral("patientname"), row.value(QLatin1StringView("patient_name"))},
                {QStringLiteral("gender"), row.value(QLatin1StringView("gender"))},
                {QStringLiteral("patient_age"), row.value(QLatin1StringView("age"))},
            });
        }
        return StandInReply::success(patients);
    });

    // Returns the bell's current notifications, newest first.
    server.addAction(QStringLiteral("getTicketNotify"), kNotes,
                     [this](const StandInRequest&) { return StandInReply::success(m_notifications); });

    // The scribe and profile actions return fixed data and ignore the request.
    server.addAction(QStringLiteral("getScribeAssign"), QStringLiteral("Scribe"), [](const StandInRequest&) {
        return StandInReply::success(QJsonObject{{QStringLiteral("scribeUserId"), QStringLiteral("41")}});
    });
    server.addAction(QStringLiteral("getScribeChatDetails"), QStringLiteral("Scribe"), [](const StandInRequest&) {
        return StandInReply::success(QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Jordan Lee")},
                                                            {QStringLiteral("profile_url"), QJsonValue::Null}}});
    });
    server.addAction(QStringLiteral("getDoctorScribe"), QStringLiteral("DoctorProfile"),
                     [](const StandInRequest&) { return StandInReply::success(QJsonArray{scribeCard()}); });
    // The history's provider is the request's sender field and its scribe is the receiver field.
    server.addChatAction(QStringLiteral("getConversation"), [](const StandInRequest& request) {
        return StandInReply::success(
            chatHistory(request.field(QStringLiteral("sender")), request.field(QStringLiteral("receiver"))));
    });
}

void installHomeServicesActions(StandInServer& server) {
    // Owned by the server through its QObject parent; standInHome reaches it later.
    auto* home = new StandInHome(server);
    // The demo's bell gets a new notification now and then.
    home->setNotificationPeriod(kDemoNotificationPeriod);
}

StandInHome& standInHome(StandInServer& server) {
    // Looks only among the server's direct children, by the name the constructor sets.
    auto* home = server.findChild<StandInHome*>(QStringLiteral("standInHome"), Qt::FindDirectChildrenOnly);
    Q_ASSERT(home);
    return *home;
}
