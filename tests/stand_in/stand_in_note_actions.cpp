#include "stand_in_note_actions.h"

#include "stand_in_server.h"

#include <QDataStream>
#include <QDateTime>

namespace {

// Module names the router compares with the request's moduleVal; an action answers only under the
// module it was registered with.
const QString kNotes = QStringLiteral("ParlixNotes");
const QString kAddendum = QStringLiteral("Addendum");

// The recordings of the sample day: audio ids 1001 to 1016 (see the home screen's sample rows).
constexpr int kFirstAudioId = 1001;
// Both bounds are inclusive, so the constructor seeds sixteen notes.
constexpr int kLastAudioId = 1016;
// The visit whose note comes with two addenda.
const QString kAudioWithAddenda = QStringLiteral("1002");

// Maps the client's fieldType to the note member that saveSoapNote overwrites; for example "Plan"
// selects plan_note and "transcriptSummary" selects assembly_ai_content.
QString fieldKey(const QString& fieldType) {
    static const QHash<QString, QString> keys{
        {QStringLiteral("VisitSummary"), QStringLiteral("visitsummary_note")},
        {QStringLiteral("Subjective"), QStringLiteral("subjective_note")},
        {QStringLiteral("ROS"), QStringLiteral("ros_note")},
        {QStringLiteral("Objective"), QStringLiteral("objective_note")},
        {QStringLiteral("Assessment"), QStringLiteral("assessment_note")},
        {QStringLiteral("Plan"), QStringLiteral("plan_note")},
        {QStringLiteral("MedicalCode"), QStringLiteral("medcode_note")},
        {QStringLiteral("PatientInstruction"), QStringLiteral("patient_instruction")},
        {QStringLiteral("transcriptSummary"), QStringLiteral("assembly_ai_content")},
    };
    // An unknown type yields an empty key, which saveSoapNote treats as an invalid request.
    return keys.value(fieldType);
}

} // namespace

// Parenting to the server gives it ownership and lets standInNotes find this object among the
// server's direct children.
StandInNotes::StandInNotes(StandInServer& server)
    : QObject(&server)
    , m_server(server) {
    // standInNotes looks the object up by exactly this name.
    setObjectName(QStringLiteral("standInNotes"));
    // Keys are the decimal audio ids as strings, matching the AudioId text the handlers read from
    // requests.
    for (int id = kFirstAudioId; id <= kLastAudioId; ++id)
        m_notes.insert(QString::number(id), sampleNote(QString::number(id), QStringLiteral("Sample Patient")));
    // Only this visit starts with addenda; every other id has none until saveAddendumAudioFile
    // adds some.
    m_addenda.insert(kAudioWithAddenda,
                     QJsonArray{sampleAddendum(71, recordingServerPath(QStringLiteral("addendum_71.wav")),
                                               QStringLiteral("Patient called back: the pain eased overnight.")),
                                sampleAddendum(72, recordingServerPath(QStringLiteral("addendum_72.wav")), QString())});
    // Different tones make the two served recordings differ in content, so a test can tell which
    // one was downloaded.
    server.setStaticFile(recordingServerPath(QStringLiteral("addendum_71.wav")), sampleRecording(1), "audio/wav");
    server.setStaticFile(recordingServerPath(QStringLiteral("addendum_72.wav")), sampleRecording(2), "audio/wav");
    // Macros start from the four-entry sample list; upsert and delete change this copy only.
    m_macros = sampleMacros();
    // Registered last, so the handlers see fully seeded state from the first request.
    install(server);
}

// Returns a copy, so changing it leaves the stored note untouched; use setNote to replace it.
std::optional<QJsonObject> StandInNotes::note(const QString& audioId) const {
    const auto it = m_notes.constFind(audioId);
    if (it == m_notes.cend())
        return std::nullopt;
    return *it;
}

// A message of nullopt still marks the action as refused.
void StandInNotes::refuse(const QString& action, const std::optional<QString>& message) {
    m_refusals.insert(action, message);
}

std::optional<QString> StandInNotes::refusal(const QString& action) const {
    const auto it = m_refusals.constFind(action);
    if (it == m_refusals.cend())
        return std::nullopt;
    // A refusal stored without a message comes back as a present but empty text, so the handler's
    // check still sees the action as refused.
    return it->value_or(QString());
}

QJsonObject StandInNotes::sampleNote(const QString& audioId, const QString& patientName) {
    // Ids are derived from the audio id; for "1001" the note id is 6001, the appointment id is 101
    // and the patient id is "p101".
    return QJsonObject{
        {QStringLiteral("id"), audioId.toInt() + 5000},
        {QStringLiteral("provider_id"), 7},
        {QStringLiteral("date"), QStringLiteral("2025-03-12 09:00:00")},
        {QStringLiteral("displayVisitDt"), QStringLiteral("03/12/2025 09:00 AM")},
        {QStringLiteral("appointment_id"), audioId.toInt() - 900},
        {QStringLiteral("patient_id"), QStringLiteral("p%1").arg(audioId.toInt() - 900)},
        {QStringLiteral("patient_name"), patientName},
        {QStringLiteral("audioFilePath"), recordingServerPath(QStringLiteral("addendum_71.wav"))},
        {QStringLiteral("file_name"), QStringLiteral("visit_%1.m4a").arg(audioId)},
        {QStringLiteral("assembly_ai_content"),
         QStringLiteral("Doctor: What brings you in today?\nPatient: My knee hurts since I fell.")},
        {QStringLiteral("visit_cc"), QStringLiteral("Knee pain")},
        {QStringLiteral("patient_instruction"),
         QStringLiteral("<p>Rest the knee and apply ice <strong>twice a day</strong>.</p>")},
        {QStringLiteral("subjective_note"),
         QStringLiteral("<p>Patient reports knee pain after a fall two days ago.</p><p>Pain is worse on "
                        "stairs.</p>")},
        {QStringLiteral("objective_note"),
         QStringLiteral("<ul><li>Mild swelling of the left knee</li><li>Full range of motion</li></ul>")},
        {QStringLiteral("assessment_note"), QStringLiteral("<p>Contusion of the left knee.</p>")},
        {QStringLiteral("plan_note"),
         QStringLiteral("<ol><li>Ibuprofen as needed</li><li>Follow up in two weeks</li></ol>")},
        {QStringLiteral("ros_note"), QStringLiteral("<p>Negative except for the knee.</p>")},
        {QStringLiteral("medcode_note"), QStringLiteral("<p>S80.02XA &amp; W19.XXXA</p>")},
        {QStringLiteral("visitsummary_note"),
         QStringLiteral("<h3>Summary</h3><p>Knee contusion after a fall; conservative care.</p>")},
        {QStringLiteral("postdate"), QStringLiteral("2025-03-12T09:20:00")},
        {QStringLiteral("updatedate"), QJsonValue::Null},
    };
}

QJsonObject StandInNotes::sampleAddendum(qint64 id, const QString& audioFilePath, const QString& description) {
    // file_name is the last path segment, so ".../addenda/addendum_71.wav" gives "addendum_71.wav"
    // and an empty path gives an empty name.
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("user_id"), 7},
        {QStringLiteral("posteddate"), QStringLiteral("2025-03-12 14:05:00")},
        {QStringLiteral("displayVisitDt"), QStringLiteral("03/12/2025 02:05 PM")},
        {QStringLiteral("provider_id"), 7},
        {QStringLiteral("practice_id"), QStringLiteral("3")},
        {QStringLiteral("audioFilePath"), audioFilePath},
        {QStringLiteral("file_name"), audioFilePath.section(QLatin1Char('/'), -1)},
        {QStringLiteral("file_size"), QStringLiteral("1 KB")},
        {QStringLiteral("audio_length"), QStringLiteral("1")},
        {QStringLiteral("audioType"), QStringLiteral("addendum")},
        {QStringLiteral("transcribe_text"), QStringLiteral("Addendum recording number %1.").arg(id)},
        {QStringLiteral("description"), description},
    };
}

// Ids run 1 to 4, so the first inserted macro gets id 5.
QJsonArray StandInNotes::sampleMacros() {
    auto macro = [](int id, const char* shortText, const char* longText) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("short_text"), QString::fromUtf8(shortText)},
                           {QStringLiteral("long_text"), QString::fromUtf8(longText)}};
    };
    return QJsonArray{
        macro(1, "bp", "blood pressure"),
        macro(2, "hr", "heart rate"),
        macro(3, "fu", "follow up in two weeks"),
        macro(4, "nkda", "no known drug allergies"),
    };
}

QString StandInNotes::recordingServerPath(const QString& fileName) {
    // The prefix matches the server's API path, so served recordings sit under the same base URL
    // as the actions.
    return QStringLiteral("/NotewiseAiNotes/api/uploads/addenda/") + fileName;
}

QByteArray StandInNotes::sampleRecording(int tone) {
    // 0.1 s of 8 kHz mono 16-bit PCM.
    constexpr quint32 kRate = 8000;
    // One tenth of a second at 8000 samples per second gives 800 samples, which is 1600 bytes of
    // data.
    constexpr quint32 kSamples = kRate / 10;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // A standard RIFF/WAVE header: each size field counts the bytes that follow it.
    out.writeRawData("RIFF", 4);
    // The RIFF size is the 36 header bytes after this field plus the data, giving 36 + 1600 =
    // 1636.
    out << quint32(36 + kSamples * 2);
    out.writeRawData("WAVEfmt ", 8);
    // Values are the fmt chunk size, PCM format, one channel, the sample rate, byte rate 16000,
    // block align 2 and 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << kRate << quint32(kRate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(kSamples * 2);
    // The sample flips between -200 and 200 every 8 × tone samples: every 8 samples for tone 1 and
    // every 16 for tone 2.
    for (quint32 i = 0; i < kSamples; ++i)
        out << qint16((i / (8 * tone)) % 2 ? 200 : -200);
    return data;
}

void StandInNotes::install(StandInServer& server) {
    // The reply is a plain JSON object rather than the shared envelope because the note list sits
    // under a SOAP key.
    server.addAction(QStringLiteral("getAudioSoapNote"), kNotes, [this](const StandInRequest& request) {
        if (const auto refused = refusal(QStringLiteral("getAudioSoapNote")))
            return StandInReply::refusal(*refused);
        // A body that is not a JSON object, or lacks AudioId, looks up an empty id and finds
        // nothing.
        const std::optional<QJsonObject> found =
            note(request.json.toObject().value(QLatin1StringView("AudioId")).toString());
        // An unknown recording still answers success, with an empty SOAP array.
        QJsonObject answer{{QStringLiteral("status"), QStringLiteral("success")},
                           {QStringLiteral("message"), QStringLiteral("Success")},
                           {QStringLiteral("SOAP"), found ? QJsonArray{*found} : QJsonArray()}};
        return StandInReply::json(answer);
    });

    // Stores one section at a time: the field type picks the note member and soapNoteText becomes
    // its whole new value.
    server.addAction(QStringLiteral("saveSoapNote"), kNotes, [this](const StandInRequest& request) {
        if (const auto refused = refusal(QStringLiteral("saveSoapNote")))
            return StandInReply::refusal(*refused);
        const QJsonObject body = request.json.toObject();
        const QString audioId = body.value(QLatin1StringView("AudioId")).toString();
        const QString key = fieldKey(body.value(QLatin1StringView("fieldType")).toString());
        // The note must already exist; saving never creates a note for an unknown audio id.
        if (!m_notes.contains(audioId) || key.isEmpty())
            return StandInReply::refusal(QStringLiteral("Invalid request"));
        // A missing soapNoteText stores an empty text rather than leaving the field as it was.
        m_notes[audioId].insert(key, body.value(QLatin1StringView("soapNoteText")).toString());
        return StandInReply::envelope(QStringLiteral("success"), QStringLiteral("Updated"));
    });

    // Registered under the double-slash API path, so a request to the single-slash path does not
    // reach it.
    server.addAction(
        QStringLiteral("getAddendumDetails"), kAddendum,
        [this](const StandInRequest& request) {
            if (const auto refused = refusal(QStringLiteral("getAddendumDetails")))
                return StandInReply::refusal(*refused);
            // An audio id without addenda answers success with an empty array.
            return StandInReply::success(
                addenda(request.json.toObject().value(QLatin1StringView("audio_id")).toString()));
        },
        StandInPath::ApiDoubleSlash);

    // The request is multipart, so fields come through request.field, which reads text parts and
    // form fields alike.
    server.addAction(QStringLiteral("saveAddendumAudioFile"), kAddendum, [this](const StandInRequest& request) {
        if (const auto refused = refusal(QStringLiteral("saveAddendumAudioFile")))
            return StandInReply::refusal(*refused);
        const QString audioId = request.field(QStringLiteral("audio_id"));
        if (audioId.isEmpty())
            return StandInReply::refusal(QStringLiteral("Missing audio_id"));
        // operator[] creates an empty list for an audio id never seen before, so addenda can be
        // posted for any id.
        QJsonArray& list = m_addenda[audioId];
        // Ids count from 101 per audio id; visit 1002, which starts with two addenda, gets 103
        // next. Ids can repeat across different audio ids.
        const qint64 id = 100 + list.size() + 1;
        QString path;
        // Only a part that carries a filename counts as an uploaded file; otherwise the entry
        // keeps an empty audioFilePath.
        if (const StandInPart* file = request.part(QStringLiteral("audio_file")); file && file->fileName) {
            // The served name has no extension, for example addendum_1005_101 for the first
            // addendum of 1005.
            const QString name = QStringLiteral("addendum_%1_%2").arg(audioId).arg(id);
            path = recordingServerPath(name);
            // Publishing the upload as a static file lets the client fetch it back by the
            // audioFilePath in getAddendumDetails.
            m_server.setStaticFile(path, file->data, "audio/mp4");
        }
        // Starts from the sample template, then overrides the fields the request supplies.
        QJsonObject entry = sampleAddendum(id, path, request.field(QStringLiteral("description")));
        entry.insert(QStringLiteral("file_size"), request.field(QStringLiteral("file_size")));
        entry.insert(QStringLiteral("audio_length"), request.field(QStringLiteral("audio_length")));
        // A freshly posted addendum takes the current local time, unlike the sample addenda's
        // fixed stamp.
        entry.insert(QStringLiteral("posteddate"),
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // A new addendum has no transcript yet, so the field is null rather than the template's
        // text.
        entry.insert(QStringLiteral("transcribe_text"), QJsonValue::Null);
        list.append(entry);
        return StandInReply::envelope(QStringLiteral("success"), QStringLiteral("Addendum saved"));
    });

    server.addAction(
        QStringLiteral("getAllMacroDetails"), kNotes,
        [this](const StandInRequest&) {
            if (const auto refused = refusal(QStringLiteral("getAllMacroDetails")))
                return StandInReply::refusal(*refused);
            return StandInReply::success(m_macros);
        },
        StandInPath::ApiDoubleSlash);

    // Removes only the first macro whose id matches.
    server.addAction(
        QStringLiteral("deleteMacro"), kNotes,
        [this](const StandInRequest& request) {
            if (const auto refused = refusal(QStringLiteral("deleteMacro")))
                return StandInReply::refusal(*refused);
            // Matching compares JSON values by type as well, so a string "3" does not match the
            // numeric id 3.
            const QJsonValue id = request.json.toObject().value(QLatin1StringView("id"));
            for (qsizetype i = 0; i < m_macros.size(); ++i) {
                if (m_macros.at(i).toObject().value(QLatin1StringView("id")) == id) {
                    m_macros.removeAt(i);
                    return StandInReply::envelope(QStringLiteral("success"), QStringLiteral("Deleted"));
                }
            }
            return StandInReply::refusal(QStringLiteral("Macro not found"));
        },
        StandInPath::ApiDoubleSlash);

    // A numeric id means update and any other id means insert, so a string id is treated as a new
    // macro.
    server.addAction(
        QStringLiteral("upsertMacroLongText"), kNotes,
        [this](const StandInRequest& request) {
            if (const auto refused = refusal(QStringLiteral("upsertMacroLongText")))
                return StandInReply::refusal(*refused);
            QJsonObject macro = request.json.toObject();
            const QJsonValue id = macro.value(QLatin1StringView("id"));
            if (id.isDouble()) {
                for (qsizetype i = 0; i < m_macros.size(); ++i) {
                    if (m_macros.at(i).toObject().value(QLatin1StringView("id")) == id) {
                        // The request body replaces the stored macro whole; members the body omits
                        // are lost.
                        m_macros.replace(i, macro);
                        return StandInReply::envelope(QStringLiteral("success"), QStringLiteral("Updated"));
                    }
                }
                return StandInReply::refusal(QStringLiteral("Macro not found"));
            }
            // The new id is one past the highest existing id: 5 after the sample list, and 1 when
            // the list is empty. Any id the client sent is overwritten.
            int next = 0;
            for (const QJsonValue& entry : std::as_const(m_macros))
                next = std::max(next, entry.toObject().value(QLatin1StringView("id")).toInt());
            macro.insert(QStringLiteral("id"), next + 1);
            m_macros.append(macro);
            return StandInReply::envelope(QStringLiteral("success"), QStringLiteral("Inserted"));
        },
        StandInPath::ApiDoubleSlash);
}

void installNoteActions(StandInServer& server) {
    // Not leaked: the constructor parents the object to the server, which deletes it.
    new StandInNotes(server);
}

StandInNotes& standInNotes(StandInServer& server) {
    // Only direct children are searched, so each server has its own notes object.
    auto* notes = server.findChild<StandInNotes*>(QStringLiteral("standInNotes"), Qt::FindDirectChildrenOnly);
    // qFatal aborts the test run, which makes a missing installNoteActions impossible to overlook.
    if (!notes)
        qFatal("installNoteActions has not run on this server");
    return *notes;
}
