/*
 * Registers the two actions that create visits and writes each created visit into the home state's
 * day list. addDirectVisitMobile checks the JSON body, builds a row from StandInHome::sampleRow
 * with the sent patient, day and time, sets its recording fields to null and stores it.
 * addUnknownAppAudioContent consults the Registration knob first, then checks the audio kind and
 * time, and stores a placeholder row on m_today unless the ids are to come back empty. Both
 * actions take their numbers from the shared m_next counter, so each visit, direct or placeholder,
 * gets the next number.
 */
#include "stand_in_visit_actions.h"

#include "stand_in_home_actions.h"
#include "stand_in_server.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QTime>

namespace {

const QString kNotes = QStringLiteral("ParlixNotes");

// Numbers, null and missing keys all read as empty text, so a numeric field fails the same checks
// as a missing one.
QString textOf(const QJsonObject& body, const char* key) {
    const QJsonValue value = body.value(QLatin1StringView(key));
    return value.isString() ? value.toString() : QString();
}

// "9:5" and "09:05" alike; the form sends neither part padded.
QTime wireTime(const QString& text) {
    // Exactly one colon is required: "9:5:0" and "905" both give an invalid time.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return {};
    bool hourOk = false;
    bool minuteOk = false;
    // QTime rejects parts out of range, so "24:00" or "9:60" give an invalid time even though both
    // numbers parse; an empty part fails toInt.
    const QTime time(parts.at(0).toInt(&hourOk), parts.at(1).toInt(&minuteOk));
    return hourOk && minuteOk ? time : QTime();
}

QString listTime(const QTime& time) {
    // The list's 12-hour form: "9:5" is shown as "09:05 AM" and "21:5" as "09:05 PM".
    return time.toString(QStringLiteral("hh:mm AP"));
}

// Keeps a string as it is and turns anything else, a missing key included, into JSON null.
QJsonValue textOrNull(const QJsonObject& body, const char* key) {
    const QJsonValue value = body.value(QLatin1StringView(key));
    return value.isString() ? value : QJsonValue(QJsonValue::Null);
}

} // namespace

StandInVisits::StandInVisits(StandInServer& server)
    : QObject(&server) {
    setObjectName(QStringLiteral("standInVisits"));
    install(server);
}

void StandInVisits::install(StandInServer& server) {
    StandInHome& home = standInHome(server);

    server.addAction(QStringLiteral("addDirectVisitMobile"), kNotes, [this, &home](const StandInRequest& request) {
        const QJsonObject body = request.json.toObject();
        const QString name = textOf(body, "PatientName").trimmed();
        const QDate day = QDate::fromString(textOf(body, "ApptDate"), QStringLiteral("yyyy-MM-dd"));
        const QTime time = wireTime(textOf(body, "ApptTime"));
        // A body that is not an object reads as an empty object above, so it also has an empty
        // name. Any failed check gives the same refusal and uses up no number.
        if (!request.json.isObject() || name.isEmpty() || !day.isValid() || !time.isValid())
            return StandInReply::refusal(QStringLiteral("Invalid appointment details"));

        // The number is taken only after the checks pass, from the counter that placeholder
        // registration also uses.
        const QString id = QString::number(m_next++);
        QJsonObject row = StandInHome::sampleRow(id, day);
        row.insert(QStringLiteral("patient_name"), name);
        row.insert(QStringLiteral("patient_fname"), name.section(QLatin1Char(' '), 0, 0));
        row.insert(QStringLiteral("patient_lname"), name.section(QLatin1Char(' '), 1));
        row.insert(QStringLiteral("start_time"), listTime(time));
        row.insert(QStringLiteral("booktime_date"),
                   QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        row.insert(QStringLiteral("gender"), textOf(body, "genderTxt"));
        row.insert(QStringLiteral("age"), textOf(body, "age"));
        row.insert(QStringLiteral("reason_forvisit"), textOrNull(body, "ApptReason"));
        row.insert(QStringLiteral("appreason_name"), textOf(body, "AppointmentType"));
        // Nothing recorded yet: the list shows it as a visit to start.
        row.insert(QStringLiteral("audioType"), QJsonValue::Null);
        row.insert(QStringLiteral("audioId"), QJsonValue::Null);
        row.insert(QStringLiteral("audio_status"), QJsonValue::Null);
        row.insert(QStringLiteral("audio_length"), QJsonValue::Null);
        // The status key is removed rather than set to null, so the stored row has no status at
        // all.
        row.remove(QStringLiteral("status"));
        home.replaceAppointment(row);
        // The row is stored whatever m_creationStatus says, so a test can have a creation answer
        // with another status and still find the visit in the list.
        return StandInReply::envelope(m_creationStatus, QStringLiteral("Appointment created successfully"));
    });

    server.addAction(QStringLiteral("addUnknownAppAudioContent"), kNotes, [this, &home](const StandInRequest& request) {
        const QJsonObject body = request.json.toObject();
        const QString kind = textOf(body, "txtAudioType");
        // Parsed with a fixed format rather than wireTime, so the loose "9:5" form is not read the
        // same way here.
        const QTime time = QTime::fromString(textOf(body, "usrSysTime"), QStringLiteral("HH:mm"));
        // The refusal knobs answer before any check and before a number is taken, so a refused
        // registration leaves m_next unchanged.
        switch (m_registration) {
        case Registration::Refused:
            return StandInReply::refusal(QString::fromLatin1(kRefusalMessage));
        case Registration::RefusedWithoutMessage:
            return StandInReply::refusal(std::nullopt);
        default:
            break;
        }
        // The match is case-sensitive: "upload" is lower case while "Dictate" and "Record" are
        // capitalised, so "Upload" or "dictate" are refused.
        if (!QStringList{QStringLiteral("upload"), QStringLiteral("Dictate"), QStringLiteral("Record")}.contains(
                kind) ||
            !time.isValid())
            return StandInReply::refusal(QStringLiteral("Invalid recording details"));

        const int number = m_next++;
        // EmptyIds still takes a number and stores no row, so the next placeholder skips that
        // number.
        const bool empty = m_registration == Registration::EmptyIds;
        const QString appointmentId = empty ? QString() : QString::number(number);
        const QString patientId = empty ? QString() : QStringLiteral("P%1").arg(number);
        const QString audioId = empty ? QString() : QStringLiteral("A%1").arg(number);
        if (!empty) {
            // The placeholder visit waits for its recording; the upload fills in the patient.
            const QDate today = m_today;
            QJsonObject row = StandInHome::sampleRow(appointmentId, today);
            row.insert(QStringLiteral("patient_id"), patientId);
            row.insert(QStringLiteral("audioId"), audioId);
            row.insert(QStringLiteral("patient_name"), QStringLiteral("Unknown Patient"));
            row.insert(QStringLiteral("patient_fname"), QStringLiteral("Unknown"));
            row.insert(QStringLiteral("patient_lname"), QStringLiteral("Patient"));
            row.insert(QStringLiteral("start_time"), listTime(time));
            row.insert(QStringLiteral("booktime_date"),
                       QDateTime(today, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            // Stored lower-cased, for example "Dictate" as "dictate".
            row.insert(QStringLiteral("audioType"), kind.toLower());
            row.insert(QStringLiteral("status"), QStringLiteral("0"));
            row.insert(QStringLiteral("audio_status"), QStringLiteral("0"));
            home.replaceAppointment(row);
        }

        // The ids go out twice: always inside data, and at the top level unless WithoutIds drops
        // them. With EmptyIds both copies are empty strings.
        QJsonObject answer{
            {QStringLiteral("status"), QStringLiteral("success")},
            {QStringLiteral("message"), QStringLiteral("Unknown patient created")},
            {QStringLiteral("data"),
             QJsonObject{
                 {QStringLiteral("resStatus"), QStringLiteral("success")},
                 {QStringLiteral("resMessgae"), QStringLiteral("Placeholder visit created")},
                 {QStringLiteral("appointment_id"), appointmentId},
                 {QStringLiteral("patient_id"), patientId},
                 {QStringLiteral("audioId"), audioId},
                 {QStringLiteral("generalProviderId"), QJsonValue::Null},
             }},
        };
        if (m_registration != Registration::WithoutIds) {
            answer.insert(QStringLiteral("AppointmentId"), appointmentId);
            answer.insert(QStringLiteral("PatientId"), patientId);
            answer.insert(QStringLiteral("AudioId"), audioId);
        }
        return StandInReply::json(answer);
    });
}

void installVisitActions(StandInServer& server) {
    // install looks up the home state, so the home actions must be installed first.
    new StandInVisits(server);
}

StandInVisits& standInVisits(StandInServer& server) {
    // Found by the object name the constructor sets, among the server's direct children only.
    auto* visits = server.findChild<StandInVisits*>(QStringLiteral("standInVisits"), Qt::FindDirectChildrenOnly);
    Q_ASSERT(visits);
    return *visits;
}
