#include "protocol_fixture.h"
#include "run_task.h"
#include "stand_in_note_actions.h"

#include "Models/addendum.h"
#include "Models/macros_model.h"
#include "Models/soap.h"
#include "Services/api_services.h"
#include "Services/service_registry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using test_support::ProtocolFixture;
using test_support::runTask;

namespace {

const QString kAudio = QStringLiteral("1002");

// Each test gets its own fixture, so faults, refusals and seeded data never carry over between
// tests or data rows.
struct NotesFixture {
    NotesFixture() {
        // Installs the note actions on the fixture's server before the token is set, so requests
        // find handlers and carry "Bearer note-token".
        installNoteActions(protocol.server());
        protocol.setToken(QStringLiteral("note-token"));
    }
    StandInServer& server() { return protocol.server(); }
    StandInNotes& notes() { return standInNotes(protocol.server()); }
    // Resolved from the service registry rather than built here, so the tests drive the same
    // ApiServices instance the app would use.
    ApiServices& api() { return getIt<ApiServices>(); }

    ProtocolFixture protocol;
};

} // namespace

class TestNotesActions : public QObject {
    Q_OBJECT
private slots:
    void noteIsReadWithItsApostrophesRepaired();
    void noteAnswersNone_data();
    void noteAnswersNone();
    void sectionSaveSendsItsFieldType_data();
    void sectionSaveSendsItsFieldType();
    void sectionSaveFailureAnswersFalse();
    void addendaAreListed();
    void addendumListWithOneBadEntryIsEmpty();
    void addendumUploadSendsItsForm_data();
    void addendumUploadSendsItsForm();
    void addendumUploadFailures();
    void macrosAreListed();
    void macroListWithOneBadEntryIsEmpty();
    void macroSaveSendsItsBody_data();
    void macroSaveSendsItsBody();
    void macroDelete();
};

// Entity repair differs by field. "Liam O&#039;Brien" becomes "Liam O'Brien". In plan_note only
// &#039; is replaced, so the tags and &#39; stay. medcode_note loses its tags and has both &amp;
// and &#39; decoded, which gives "A & B's".
void TestNotesActions::noteIsReadWithItsApostrophesRepaired() {
    NotesFixture f;
    QJsonObject note = StandInNotes::sampleNote(kAudio, QStringLiteral("Liam O&#039;Brien"));
    note.insert(QStringLiteral("plan_note"), QStringLiteral("<p>Patient&#039;s plan, &#39;quoted&#39;</p>"));
    note.insert(QStringLiteral("medcode_note"), QStringLiteral("<p>A &amp; B&#39;s</p>"));
    f.notes().setNote(kAudio, note);

    const auto answer = runTask(f.api().getSoapNote(kAudio));
    // The outer optional must hold the task's result, and that result must hold a note; both are
    // dereferenced below.
    QVERIFY(answer && *answer);
    const Soap& soap = **answer;
    QCOMPARE(soap.patient_name, std::optional<QString>(QStringLiteral("Liam O'Brien")));
    QCOMPARE(soap.plan_note, std::optional<QString>(QStringLiteral("<p>Patient's plan, &#39;quoted&#39;</p>")));
    QCOMPARE(soap.medcode_note, std::optional<QString>(QStringLiteral("A & B's")));
    // The id comes from the sample note's own data, not from the audio id "1002".
    QCOMPARE(soap.id, QStringLiteral("6002"));

    const auto request = f.server().lastRequestFor(QStringLiteral("getAudioSoapNote"));
    QVERIFY(request);
    QCOMPARE(request->module, QStringLiteral("ParlixNotes"));
    // The body holds the AudioId key only, and the action goes to the ParlixNotes module.
    QCOMPARE(request->json.toObject(), QJsonObject({{QStringLiteral("AudioId"), kAudio}}));
    QCOMPARE(request->header("Authorization"), QByteArray("Bearer note-token"));
    // A successful read shows the user nothing.
    QVERIFY(f.protocol.messages().all().isEmpty());
}

// Four ways to get no note back. Only a refusal that carries no message of its own shows a text,
// the fallback "Something Went Wrong !".
void TestNotesActions::noteAnswersNone_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("no note: empty SOAP list, silent") << "missing" << QStringList();
    QTest::newRow("refusal without message: fallback") << "refused" << QStringList{"Something Went Wrong !"};
    QTest::newRow("unreadable note: silent") << "unreadable" << QStringList();
    QTest::newRow("server error: silent") << "500" << QStringList();
}

void TestNotesActions::noteAnswersNone() {
    QFETCH(QString, setup);
    QFETCH(QStringList, shown);
    NotesFixture f;
    if (setup == QLatin1String("missing"))
        f.notes().removeNote(kAudio);
    if (setup == QLatin1String("refused"))
        f.notes().refuse(QStringLiteral("getAudioSoapNote"), std::nullopt);
    if (setup == QLatin1String("unreadable")) {
        QJsonObject note = StandInNotes::sampleNote(kAudio, QStringLiteral("A"));
        // A number where plan_note expects a string makes the whole note unreadable.
        note.insert(QStringLiteral("plan_note"), 12);
        f.notes().setNote(kAudio, note);
    }
    if (setup == QLatin1String("500"))
        f.server().setFault(QStringLiteral("getAudioSoapNote"), StandInFault::withStatus(500));

    const auto answer = runTask(f.api().getSoapNote(kAudio));
    QVERIFY(answer);
    // The task finishes, but its result holds no note; that separates "no note" from a task that
    // never answered.
    QVERIFY(!answer->has_value());
    QCOMPARE(f.protocol.messages().all(), shown);
}

void TestNotesActions::sectionSaveSendsItsFieldType_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fieldType");
    QTest::addColumn<QString>("key");
    QTest::newRow("Visit Summary") << "Visit Summary"
                                   << "VisitSummary"
                                   << "visitsummary_note";
    QTest::newRow("ROS") << "ROS"
                         << "ROS"
                         << "ros_note";
    QTest::newRow("Medical Coding") << "Medical Coding"
                                    << "MedicalCode"
                                    << "medcode_note";
    QTest::newRow("Patient Instruction") << "Patient Instruction"
                                         << "PatientInstruction"
                                         << "patient_instruction";
    QTest::newRow("Transcript") << "Transcript"
                                << "transcriptSummary"
                                << "assembly_ai_content";
}

void TestNotesActions::sectionSaveSendsItsFieldType() {
    QFETCH(QString, title);
    QFETCH(QString, fieldType);
    QFETCH(QString, key);
    NotesFixture f;
    // The HTML carries an entity, so the checks below show that a save sends the text unchanged,
    // with no decoding.
    const QString html = QStringLiteral("<p>Edited &amp; saved</p>");
    const auto saved = runTask(f.api().updateSoapNotes(kAudio, title, html));
    QCOMPARE(saved, std::optional<bool>(true));
    const auto request = f.server().lastRequestFor(QStringLiteral("saveSoapNote"));
    QVERIFY(request);
    // The body keys are compared in order, not as a set.
    QCOMPARE(request->jsonKeysInOrder(), (QStringList{"AudioId", "soapNoteText", "fieldType"}));
    QCOMPARE(request->field(QStringLiteral("AudioId")), kAudio);
    QCOMPARE(request->field(QStringLiteral("soapNoteText")), html);
    QCOMPARE(request->field(QStringLiteral("fieldType")), fieldType);
    QCOMPARE(f.notes().note(kAudio)->value(key).toString(), html);
}

// Both an HTTP 500 and a refusal with its own message answer false.
void TestNotesActions::sectionSaveFailureAnswersFalse() {
    NotesFixture f;
    f.server().setFault(QStringLiteral("saveSoapNote"), StandInFault::withStatus(500));
    QCOMPARE(runTask(f.api().updateSoapNotes(kAudio, QStringLiteral("Plan"), QStringLiteral("<p>x</p>"))),
             std::optional<bool>(false));
    // Faults are cleared between the two calls, so the second request reaches the refusal path
    // instead of the 500 again.
    f.server().clearFaults();
    f.notes().refuse(QStringLiteral("saveSoapNote"), QStringLiteral("Not saved"));
    QCOMPARE(runTask(f.api().updateSoapNotes(kAudio, QStringLiteral("Plan"), QStringLiteral("<p>x</p>"))),
             std::optional<bool>(false));
    // The section card says what happened; the action itself shows nothing.
    QVERIFY(f.protocol.messages().all().isEmpty());
}

// Dropping transcribe_text from one entry does not reject the list; the missing text is filled
// with a placeholder. The second entry's description also reads as "No Notes available".
void TestNotesActions::addendaAreListed() {
    NotesFixture f;
    QJsonArray list = f.notes().addenda(kAudio);
    QJsonObject second = list.at(1).toObject();
    second.remove(QStringLiteral("transcribe_text"));
    list.replace(1, second);
    f.notes().setAddenda(kAudio, list);

    const auto answer = runTask(f.api().getAddendum(kAudio));
    QVERIFY(answer);
    QCOMPARE(answer->size(), 2);
    QCOMPARE(answer->at(0).id, 71);
    QCOMPARE(answer->at(0).description, QStringLiteral("Patient called back: the pain eased overnight."));
    QCOMPARE(answer->at(1).description, QStringLiteral("No Notes available"));
    QCOMPARE(answer->at(1).transcribe_text, QStringLiteral("No Transcript available"));
    const auto request = f.server().lastRequestFor(QStringLiteral("getAddendumDetails"));
    QVERIFY(request);
    // The path must end with "api//" exactly, so any change in how the request path is joined
    // shows up here.
    QVERIFY2(request->path.endsWith(QLatin1String("api//")), qPrintable(request->path));
    QCOMPARE(request->module, QStringLiteral("Addendum"));
    // The addendum module keys the recording as audio_id, unlike AudioId in the note calls.
    QCOMPARE(request->field(QStringLiteral("audio_id")), kAudio);
}

// file_size is required. One entry without it makes the whole list come back empty, not just that
// entry dropped.
void TestNotesActions::addendumListWithOneBadEntryIsEmpty() {
    NotesFixture f;
    QJsonArray list = f.notes().addenda(kAudio);
    QJsonObject second = list.at(1).toObject();
    second.remove(QStringLiteral("file_size"));
    list.replace(1, second);
    f.notes().setAddenda(kAudio, list);
    const auto answer = runTask(f.api().getAddendum(kAudio));
    QVERIFY(answer);
    QVERIFY(answer->isEmpty());
}

// Runs the upload once without and once with an audio file part.
void TestNotesActions::addendumUploadSendsItsForm_data() {
    QTest::addColumn<bool>("withRecording");
    QTest::newRow("text only") << false;
    QTest::newRow("with a recording") << true;
}

void TestNotesActions::addendumUploadSendsItsForm() {
    QFETCH(bool, withRecording);
    NotesFixture f;
    std::optional<QString> path;
    if (withRecording) {
        path = f.protocol.temporaryFolder() + QStringLiteral("/addendum_take.m4a");
        QFile file(*path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "recorded bytes" is 14 bytes long, which matches the "14 B" file_size the call passes
        // below.
        file.write("recorded bytes");
    }
    // file_size and audio_length are passed by the caller, not computed from the file.
    const auto sent = runTask(f.api().sendAddendum(
        kAudio, path, withRecording ? std::optional(QStringLiteral("14 B")) : std::nullopt,
        QStringLiteral("Typed addendum"), withRecording ? std::optional(QStringLiteral("3")) : std::nullopt));
    QCOMPARE(sent, std::optional<bool>(true));
    const auto request = f.server().lastRequestFor(QStringLiteral("saveAddendumAudioFile"));
    QVERIFY(request);
    QCOMPARE(request->module, QStringLiteral("Addendum"));
    QCOMPARE(request->header("Authorization"), QByteArray("Bearer note-token"));
    // The multipart part names are checked in order; audio_file is added last, and only when there
    // is a recording.
    QStringList names{"audio_id", "audioType", "file_size", "description", "audio_length", "has_audio"};
    if (withRecording)
        names << "audio_file";
    QCOMPARE(request->partNames(), names);
    QCOMPARE(request->field(QStringLiteral("audioType")), QStringLiteral("addendum"));
    QCOMPARE(request->field(QStringLiteral("description")), QStringLiteral("Typed addendum"));
    QCOMPARE(request->field(QStringLiteral("has_audio")), withRecording ? QStringLiteral("1") : QStringLiteral("0"));
    // Without a recording, file_size and audio_length are still sent, as empty values, and
    // has_audio is "0".
    QCOMPARE(request->field(QStringLiteral("file_size")), withRecording ? QStringLiteral("14 B") : QString());
    QCOMPARE(request->field(QStringLiteral("audio_length")), withRecording ? QStringLiteral("3") : QString());
    if (withRecording) {
        const StandInPart* file = request->part(QStringLiteral("audio_file"));
        // The part carries the file's base name, not the full temporary path.
        QCOMPARE(file->fileName, std::optional<QString>(QStringLiteral("addendum_take.m4a")));
        QCOMPARE(file->data, QByteArray("recorded bytes"));
    }
    QCOMPARE(f.notes().addenda(kAudio).size(), 3);
}

// Two failure paths: a server 500, and a missing token.
void TestNotesActions::addendumUploadFailures() {
    NotesFixture f;
    f.server().setFault(QStringLiteral("saveAddendumAudioFile"), StandInFault::withStatus(500));
    QCOMPARE(runTask(f.api().sendAddendum(kAudio, std::nullopt, std::nullopt, QStringLiteral("x"), std::nullopt)),
             std::optional<bool>(false));
    // The failed upload still reached the server exactly once, and showed no message.
    QCOMPARE(f.server().countFor(QStringLiteral("saveAddendumAudioFile")), 1);
    QVERIFY(f.protocol.messages().all().isEmpty());

    f.protocol.setToken(std::nullopt);
    QCOMPARE(runTask(f.api().sendAddendum(kAudio, std::nullopt, std::nullopt, QStringLiteral("x"), std::nullopt)),
             std::optional<bool>(false));
    // With no token the call answers false without sending anything; the count stays at 1.
    QCOMPARE(f.server().countFor(QStringLiteral("saveAddendumAudioFile")), 1);
}

void TestNotesActions::macrosAreListed() {
    NotesFixture f;
    const auto answer = runTask(f.api().getMacrosList());
    QVERIFY(answer);
    QCOMPARE(answer->size(), 4);
    QCOMPARE(answer->at(0).id, std::optional<qint64>(1));
    QCOMPARE(answer->at(0).short_text, QStringLiteral("bp"));
    QCOMPARE(answer->at(0).long_text, QStringLiteral("blood pressure"));
    const auto request = f.server().lastRequestFor(QStringLiteral("getAllMacroDetails"));
    QVERIFY(request);
    QVERIFY2(request->path.endsWith(QLatin1String("api//")), qPrintable(request->path));
}

// The third macro's id becomes the string "4". One id that is not a JSON number empties the whole
// list.
void TestNotesActions::macroListWithOneBadEntryIsEmpty() {
    NotesFixture f;
    QJsonArray macros = f.notes().macros();
    QJsonObject bad = macros.at(2).toObject();
    bad.insert(QStringLiteral("id"), QStringLiteral("4"));
    macros.replace(2, bad);
    f.notes().setMacros(macros);
    const auto answer = runTask(f.api().getMacrosList());
    QVERIFY(answer);
    QVERIFY(answer->isEmpty());
}

// A macro without an id is sent as its two texts only. A stored macro sends its id first.
void TestNotesActions::macroSaveSendsItsBody_data() {
    QTest::addColumn<std::optional<qint64>>("id");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("new macro: texts only") << std::optional<qint64>() << QStringList{"short_text", "long_text"};
    QTest::newRow("stored macro: id first") << std::optional<qint64>(4) << QStringList{"id", "short_text", "long_text"};
}

void TestNotesActions::macroSaveSendsItsBody() {
    QFETCH(std::optional<qint64>, id);
    QFETCH(QStringList, keys);
    NotesFixture f;
    const MacrosModel macro{id, QStringLiteral("sob"), QStringLiteral("shortness of breath")};
    QCOMPARE(runTask(f.api().updateMacros(macro)), std::optional<bool>(true));
    const auto request = f.server().lastRequestFor(QStringLiteral("upsertMacroLongText"));
    QVERIFY(request);
    QVERIFY2(request->path.endsWith(QLatin1String("api//")), qPrintable(request->path));
    QCOMPARE(request->jsonKeysInOrder(), keys);
    if (id)
        QVERIFY(request->json.toObject().value(QLatin1StringView("id")).isDouble());
    QCOMPARE(request->field(QStringLiteral("long_text")), QStringLiteral("shortness of breath"));
}

// Deleting id 2 leaves three of the four seeded macros. After a 500 fault, a delete answers false.
void TestNotesActions::macroDelete() {
    NotesFixture f;
    QCOMPARE(runTask(f.api().deleteMacros(2)), std::optional<bool>(true));
    const auto request = f.server().lastRequestFor(QStringLiteral("deleteMacro"));
    QVERIFY(request);
    QVERIFY2(request->path.endsWith(QLatin1String("api//")), qPrintable(request->path));
    QCOMPARE(request->json.toObject().value(QLatin1StringView("id")), QJsonValue(2));
    QCOMPARE(f.notes().macros().size(), 3);
    f.server().setFault(QStringLiteral("deleteMacro"), StandInFault::withStatus(500));
    QCOMPARE(runTask(f.api().deleteMacros(3)), std::optional<bool>(false));
}

QTEST_MAIN(TestNotesActions)
#include "test_notes_actions.moc"
