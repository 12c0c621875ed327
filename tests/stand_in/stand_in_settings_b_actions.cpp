/*
 * Keeps a doctor's weekly schedule and serves the schedule and scribe actions under the
 * DoctorProfile module. The week is held as an ordered list of day and hours pairs, not as a
 * QJsonObject, because QJsonObject sorts its keys. For that reason getDoctorSchedule writes its
 * JSON text by hand from memberText pieces, keeping the stored order. storeScheduleData checks
 * every day before it replaces anything, so a save is all or nothing. getDoctorScribe answers the
 * sample scribe, the set scribe, or an empty list.
 */
#include "stand_in_settings_b_actions.h"

#include "stand_in_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

const QString kDoctor = QStringLiteral("DoctorProfile");

// A day's position in this list is its sort rank in storeScheduleData, with Monday first.
const QStringList kWeekdays{QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                            QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                            QStringLiteral("Sunday")};

// A member's JSON text, so that the answer keeps the week's order (QJsonObject sorts its keys).
QByteArray memberText(const QString& name, const QJsonValue& value) {
    // QJsonDocument serializes only arrays and objects, so each part is wrapped in a one-element
    // array and the brackets are cut off. For example, ["Monday"] becomes "Monday" with its quotes
    // and escaping, and the member comes out as "Monday":{...}.
    const QByteArray key = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return key.mid(1, key.size() - 2) + ':' + wrapped.mid(1, wrapped.size() - 2);
}

// Only the shape is checked: exactly two pieces of two characters each. So "09:00" passes, while
// "9:00", "09:00:00" and any non-string fail.
bool isTime(const QJsonValue& value) {
    const QStringList pieces = value.toString().split(QLatin1Char(':'));
    return value.isString() && pieces.size() == 2 && pieces.at(0).size() == 2 && pieces.at(1).size() == 2;
}

} // namespace

// As in the settings set, the server parents and owns this object, and the object name is what
// standInWeekScribe searches for.
StandInWeekScribe::StandInWeekScribe(StandInServer& server)
    : QObject(&server)
    , m_server(server)
    , m_week(sampleWeek()) {
    setObjectName(QStringLiteral("standInWeekScribe"));
    install();
}

StandInWeekScribe::Week StandInWeekScribe::sampleWeek() {
    // Only Monday, Wednesday and Friday have hours. The other days are absent from the answer, not
    // marked inactive.
    return {{QStringLiteral("Monday"), hours(QStringLiteral("09:00"), QStringLiteral("17:00"))},
            {QStringLiteral("Wednesday"), hours(QStringLiteral("08:30"), QStringLiteral("16:00"))},
            {QStringLiteral("Friday"), hours(QStringLiteral("13:00"), QStringLiteral("18:00"))}};
}

QJsonObject StandInWeekScribe::hours(const QString& start, const QString& end) {
    return QJsonObject{
        {QStringLiteral("start"), start}, {QStringLiteral("end"), end}, {QStringLiteral("isActive"), true}};
}

QJsonObject StandInWeekScribe::sampleScribe() const {
    return QJsonObject{
        {QStringLiteral("id"), 41},
        {QStringLiteral("email"), QStringLiteral("jordan.lee@scribes.example")},
        {QStringLiteral("practice_name"), QStringLiteral("Riverside Family Practice")},
        {QStringLiteral("detected_timezone"), QStringLiteral("America/New_York")},
        {QStringLiteral("scribe_id"), QStringLiteral("SCR-041")},
        {QStringLiteral("created_at"), QStringLiteral("2024-02-12T09:30:00Z")},
        {QStringLiteral("assignedDtTime"), QStringLiteral("2024-02-12 09:30:00")},
        {QStringLiteral("name"), QStringLiteral("Jordan Lee")},
        {QStringLiteral("year_of_exp"), QStringLiteral("6 years")},
        {QStringLiteral("ehr_name"), QStringLiteral("Sample EHR, Chart Desk")},
        {QStringLiteral("speciality_name"), QStringLiteral("Family Medicine")},
        {QStringLiteral("profile_picture"), QStringLiteral("scribe_41.svg")},
        {QStringLiteral("dispPicPath"), m_server.baseUrl().resolved(QUrl(scribePhotoPath)).toString()},
        {QStringLiteral("specialty_array"), QStringLiteral("Family Medicine")},
        {QStringLiteral("ehr_array"), QStringLiteral("Sample EHR, Chart Desk")},
        {QStringLiteral("gender"), QStringLiteral("Female")},
    };
}

void StandInWeekScribe::install() {
    // The photo is registered as a static file so that dispPicPath in the sample scribe downloads
    // real SVG bytes.
    m_server.setStaticFile(scribePhotoPath,
                           QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                                             "<circle cx=\"12\" cy=\"12\" r=\"12\" fill=\"#7e57c2\"/>"
                                             "<circle cx=\"12\" cy=\"9\" r=\"4\" fill=\"#ffffff\"/>"
                                             "<path d=\"M5 20 a7 6 0 0 1 14 0\" fill=\"#ffffff\"/></svg>"),
                           QByteArrayLiteral("image/svg+xml"));

    m_server.addAction(QStringLiteral("getDoctorSchedule"), kDoctor, [this](const StandInRequest&) {
        QByteArrayList members;
        for (const auto& [day, value] : std::as_const(m_week))
            members.append(memberText(day, value));
        // The data object is assembled as text from the stored pairs in their stored order, and
        // the whole reply is sent raw as JSON.
        return StandInReply::raw(R"({"status":"success","message":"Success","data":{)" + members.join(',') + "}}",
                                 "application/json");
    });

    m_server.addAction(QStringLiteral("storeScheduleData"), kDoctor, [this](const StandInRequest& request) {
        const QJsonValue schedule = request.json.toObject().value(QStringLiteral("schedule"));
        // A missing or non-object schedule is answered with an error envelope, and the stored week
        // is kept.
        if (!schedule.isObject())
            return StandInReply::envelope(QStringLiteral("error"), QStringLiteral("Invalid schedule"));
        const QJsonObject days = schedule.toObject();
        Week week;
        // Kept in weekday order, other names after them.
        QStringList names = days.keys();
        // Unknown names rank 7, after Sunday, and the stable sort keeps their keys() order among
        // themselves. For example, Friday, Holiday and Monday become Monday, Friday, Holiday.
        std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            const auto rank = [](const QString& day) {
                const qsizetype at = kWeekdays.indexOf(day);
                return at < 0 ? kWeekdays.size() : at;
            };
            return rank(a) < rank(b);
        });
        for (const QString& day : std::as_const(names)) {
            // A day whose value is not an object reads as an empty object, so it fails the time
            // check below.
            const QJsonObject entry = days.value(day).toObject();
            if (!isTime(entry.value(QStringLiteral("start"))) || !isTime(entry.value(QStringLiteral("end"))) ||
                !entry.value(QStringLiteral("isActive")).isBool())
                return StandInReply::envelope(QStringLiteral("error"), QStringLiteral("Invalid hours for ") + day);
            week.append({day, entry});
        }
        // The week is replaced as a whole, so days absent from the request disappear from the
        // schedule.
        m_week = week;
        return StandInReply::success(QJsonValue(QJsonValue::Undefined), QStringLiteral("Schedule saved."));
    });

    m_server.addAction(QStringLiteral("getDoctorScribe"), kDoctor, [this](const StandInRequest&) {
        // When m_sampleScribe is set it takes precedence over m_scribe. With neither, the answer
        // is a success with an empty array.
        if (m_sampleScribe)
            return StandInReply::success(QJsonArray{sampleScribe()});
        return StandInReply::success(m_scribe ? QJsonArray{*m_scribe} : QJsonArray{});
    });
}

void installSettingsBActions(StandInServer& server) {
    new StandInWeekScribe(server);
}

StandInWeekScribe& standInWeekScribe(StandInServer& server) {
    // The lookup finds only a direct child carrying the object name set in the constructor.
    auto* settings =
        server.findChild<StandInWeekScribe*>(QStringLiteral("standInWeekScribe"), Qt::FindDirectChildrenOnly);
    Q_ASSERT(settings);
    return *settings;
}
