/*
 * Unit tests for the JSON record types under Models. Most tests copy a fixture, change or drop a
 * few keys with the helpers in the anonymous namespace, read the result with a record's fromJson,
 * and then check the fields or the JSON written back by toJson or toOrderedJson. Data-driven slots
 * pair an X_data table with a slot X, which QtTest runs once per row. Key order of written text is
 * checked through keysOfText, because QJsonObject sorts its keys. Free helpers over records are
 * also pinned here, such as status choice, day grouping, duration labels and local-time parsing.
 */
#include "Models/add_patient.h"
#include "Models/appointment_details.h"
#include "Models/count_list.h"
#include "Models/custom_template.h"
#include "Models/direct_appointment.h"
#include "Models/edit_template_model.h"
#include "Models/feedback_model.h"
#include "Models/issue_category_model.h"
#include "Models/json_read.h"
#include "Models/new_patient.h"
#include "Models/notifications_model.h"
#include "Models/ordered_json.h"
#include "Models/paused_data.h"
#include "Models/scribe_detail.h"
#include "Models/search_patient_model.h"
#include "Models/soap.h"
#include "Models/speciality.h"
#include "Models/support_model.h"
#include "Models/template_model.h"
#include "Models/ticket.h"
#include "Models/upload_audio_model.h"
#include "Models/upload_direct_appointment.h"
#include "Models/user_info.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>
#include <QVariant>

namespace {

// Parses fixture text into an object. A parse error aborts the whole run with qFatal, so a broken
// raw string cannot silently become an empty object and make a must-fail row pass. Text whose top
// level is an array would come back as an empty object.
QJsonObject parse(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("fixture is not JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

// Returns a copy of base with each key of changes set, overwriting keys that already exist.
// QJsonObject::insert removes a key when given an Undefined value, so an Undefined change drops
// that key, and chooseStatus relies on this. A Null change keeps the key with a null value.
QJsonObject merged(QJsonObject base, const QJsonObject& changes) {
    for (auto it = changes.begin(); it != changes.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Copy of base with one key dropped. A key that is not present is ignored, and the caller's
// fixture stays untouched for the next row.
QJsonObject without(QJsonObject base, const QString& key) {
    base.remove(key);
    return base;
}

QStringList keysOfText(const QByteArray& text) {
    // Reads the key order of a flat object text, which QJsonObject would sort.
    QStringList keys;
    const QJsonObject object = parse(text);
    // Walks every double-quoted run in order. A run counts as a key only if a colon follows its
    // closing quote directly and the parsed object has that key, so string values are skipped. For
    // {"k":"v"}, the run k is followed by ':' and kept, while v is followed by '}' and dropped.
    // This relies on the compact text from toJsonText, which puts no blank before a colon.
    for (qsizetype pos = 0; (pos = text.indexOf('"', pos)) >= 0;) {
        const qsizetype end = text.indexOf('"', pos + 1);
        const QString candidate = QString::fromUtf8(text.mid(pos + 1, end - pos - 1));
        if (end + 1 < text.size() && text[end + 1] == ':' && object.contains(candidate))
            keys.append(candidate);
        // Resuming just past the closing quote stops the next search from treating that quote as
        // an opening one.
        pos = end + 1;
    }
    return keys;
}

// Minimal appointment row that every appointment test starts from. All ids, flags and statuses are
// text, so a row only has to change the key it is about.
QJsonObject appointmentRow() {
    return parse(R"({"bookingappointment_id": "5001", "patient_id": "77", "is_read": "0",
        "ehr_posted_status": "0", "appDate": "03/07/2025", "start_time": "02:20 PM",
        "patient_name": "Ann Lee", "audioType": "record", "status": "1", "audio_status": "1",
        "audioId": "900", "audio_length": "00:12:05"})");
}

// Queue entry holding only the keys the upload reader insists on. is_upload, exsistingAppointment
// and appointment_id are absent, so uploadAudioModelReading can check the defaults they read as.
QJsonObject uploadRow() {
    return parse(R"({"patientName": "Ann Lee", "patientType": "New Patient", "age": "40", "audioId": "",
        "audioCompleted": true})");
}

// Custom template fixture. It mixes whole-number ids, two date spellings (one blank-separated, one
// ISO with Z) and nulls for some optional prompts.
QJsonObject customTemplateJson() {
    QJsonObject json{
        {"id", 7},
        {"acc_id", 2},
        {"provider_id", 15},
        {"specialty", 3},
        {"postedby", 15},
        {"updatedby", 15},
        {"pmpt_status", 1},
        {"speciality", 3},
        {"posteddate", "2025-03-07 14:20:00"},
        {"updateddate", "2025-03-08T09:00:00Z"},
        {"cc_pmpt", QJsonValue::Null},
        {"hpi_pmpt", "hpi"},
        {"vaccine", QJsonValue::Null},
        {"patedu_counseling", "edu"},
        {"prevent_measure", QJsonValue::Null},
        {"additional_pmpt", "more"},
        {"summary_pmpt", QJsonValue::Null},
    };
    // Every text key gets the value "<key> text", so a test can tell which key fed which field.
    // For example, curmed becomes "curmed text", and that must show up as the edit model's
    // medications.
    const char* texts[] = {
        "template_name", "appoint_typename", "template_content", "allergies_pmpt", "curmed",        "past_medhis",
        "surg_hoshis",   "social_his",       "family_his",       "ros_pmpt",       "vitals_pmpt",   "phy_exm",
        "proc_pmpt",     "assmt_pmpt",       "test_pmpt",        "med_rx",         "medd_refill",   "orders_pmpt",
        "plan_pmpt",     "followup_pmpt",    "eval_mgmtcode",    "icd10_code",     "cpt_code",      "subjective",
        "objective",     "mediusePmpt",      "lifetympmpt",      "patientIns",     "medical_codes", "visit_summary",
        "practice_name", "provNameWoTit",    "provNameWTit",     "specialty_name", "provider_name", "status"};
    for (const char* key : texts)
        json.insert(QLatin1String(key), QStringLiteral("%1 text").arg(QLatin1String(key)));
    return json;
}

QJsonObject soapJson() {
    return parse(R"({"id": 9, "provider_id": "15", "date": "2025-03-07 14:20:00", "appointment_id": 5001,
        "patient_id": "77", "patient_name": "Ann O&#039;Neil", "assembly_ai_content": "transcript",
        "visitsummary_note": "<p>VS</p>", "subjective_note": "<p>S</p>", "ros_note": "<p>R</p>",
        "objective_note": "<p>O</p>", "assessment_note": "<p>A</p>", "plan_note": "<p>P</p>",
        "medcode_note": "<p>99213 &amp; Z00.00</p>", "patient_instruction": "<p>PI</p>"})");
}

// Reads json as the record named by kind and reports only whether reading succeeded, so one table
// can cover many record types. An unknown kind aborts through qFatal, which keeps a misspelt kind
// from counting as an expected failed read.
bool reads(const QString& kind, const QJsonObject& json) {
    if (kind == "TicketMessage")
        return TicketMessage::fromJson(json).has_value();
    if (kind == "IssueCategoryModel")
        return IssueCategoryModel::fromJson(json).has_value();
    if (kind == "FeedbackModel")
        return FeedbackModel::fromJson(json).has_value();
    if (kind == "NotificationsModel")
        return NotificationsModel::fromJson(json).has_value();
    if (kind == "ScribeDetail")
        return ScribeDetail::fromJson(json).has_value();
    if (kind == "SearchPatientModel")
        return SearchPatientModel::fromJson(json).has_value();
    if (kind == "NewPatient")
        return NewPatient::fromJson(json).has_value();
    if (kind == "CustomTemplate")
        return CustomTemplate::fromJson(json).has_value();
    if (kind == "Soap")
        return Soap::fromJson(json).has_value();
    if (kind == "EditTemplateModel")
        return EditTemplateModel::fromJson(json).has_value();
    qFatal("unknown record %s", qPrintable(kind));
}

// Shared null value for table rows. kNull means a key that is present but null, unlike
// QJsonValue::Undefined, which these tests use for an absent key.
const QJsonValue kNull(QJsonValue::Null);

} // namespace

// QtTest runs these private slots in declaration order and feeds each X_data table to the slot X,
// once per row.
class TestModels : public QObject {
    Q_OBJECT

private slots:
    void idsReadAsText_data();
    void idsReadAsText();

    void appointmentReading_data();
    void appointmentReading();
    void appointmentWritesAllKeysInOrder();
    void chooseStatus_data();
    void chooseStatus();
    void showSnackText_data();
    void showSnackText();
    void formatDuration_data();
    void formatDuration();
    void aLength_data();
    void aLength();
    void groupItemsByDateOrdersDaysNewestFirst();
    void countList_data();
    void countList();
    void countListLabelsInMenuOrder();

    void userInfoReading_data();
    void userInfoReading();
    void userInfoStoredInOrder();
    void specialityId_data();
    void specialityId();

    void uploadAudioModelRoundTrip();
    void uploadAudioModelReading_data();
    void uploadAudioModelReading();
    void newPatientReading();
    void visitFormsWriteTheirKeys();
    void genderText_data();
    void genderText();
    void appointmentDateTime_data();
    void appointmentDateTime();
    void localTimesAcrossDaylightSaving();

    void requiredKeys_data();
    void requiredKeys();

    void supportModelHistory();
    void supportModelLiveMessage();
    void groupMessagesByDateSplitsAtLocalMidnight();

    void ticketStatus_data();
    void ticketStatus();
    void ticketFields();
    void issueCategoryWritesPlainIssueList();

    void customTemplateToEditModel();
    void customTemplateDetails();
    void editTemplateModelNewTemplateBody();
    void editTemplateModelFromEmptyTemplate();

    void soapReading();
    void soapMedicalCodingIsPlainText_data();
    void soapMedicalCodingIsPlainText();
    void soapTitleList();
    void soapSelections();
    void recordsTravelInQVariant();
};

// Each row is one id value. The test puts that same value under the id key of three different
// records, and all three must accept it or all must reject it.
void TestModels::idsReadAsText_data() {
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text"); // empty: no usable id, so the row is not read at all

    QTest::newRow("whole number") << QJsonValue(12) << "12";
    // A double with no fractional part counts as a whole number, so 12.0 reads as "12".
    QTest::newRow("whole number sent as double") << QJsonValue(12.0) << "12";
    // An id wider than 32 bits must keep all its digits.
    QTest::newRow("large id") << QJsonValue(qint64(12345678901234)) << "12345678901234";
    QTest::newRow("negative") << QJsonValue(-3) << "-3";
    // Text ids are kept verbatim, leading zeros included, and are not converted through a number.
    QTest::newRow("text kept with its zeros") << QJsonValue("007") << "007";
    QTest::newRow("fraction") << QJsonValue(1.5) << "";
    QTest::newRow("boolean") << QJsonValue(true) << "";
    QTest::newRow("null") << kNull << "";
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
    QTest::newRow("empty text") << QJsonValue("") << "";
    // The literal text null is rejected just like a missing id.
    QTest::newRow("the text null") << QJsonValue("null") << "";
    QTest::newRow("object") << QJsonValue(QJsonObject{{"id", 12}}) << "";
    QTest::newRow("list") << QJsonValue(QJsonArray{12}) << "";
}

void TestModels::idsReadAsText() {
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    // Adds the row's value under key, or leaves the key out when the value is Undefined, so the
    // missing row really tests an absent key.
    const auto withId = [&value](QJsonObject json, const char* key) {
        if (!value.isUndefined())
            json.insert(QLatin1String(key), value);
        return json;
    };

    const auto chosen = TemplateModel::fromJson(withId(QJsonObject{{"template_name", "SOAP"}}, "id"));
    // An empty expected text means every one of the three readers rejects the row.
    QCOMPARE(chosen.has_value(), !text.isEmpty());
    const auto patient = SearchPatientModel::fromJson(withId(QJsonObject(), "patient_id"));
    QCOMPARE(patient.has_value(), !text.isEmpty());
    const auto feedback =
        FeedbackModel::fromJson(withId(QJsonObject{{"txt_content", "Great"}, {"date", "03/07/2025"}}, "id"));
    QCOMPARE(feedback.has_value(), !text.isEmpty());
    // A rejected row has no fields left to compare.
    if (text.isEmpty())
        return;
    QCOMPARE(chosen->id, text);
    QCOMPARE(chosen->template_name, QString("SOAP"));
    QCOMPARE(patient->patient_id, text);
    QCOMPARE(feedback->id, text);
}

// Rows with a key name check the value written back for that key after reading. Rows with an empty
// key are inputs that must fail. Missing ids and statuses come back as the text null, blank or
// empty optional texts as JSON null, and a missing reason_forvisit as empty text.
void TestModels::appointmentReading_data() {
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("written");

    const QJsonObject row = appointmentRow();
    QTest::newRow("missing status holds the text null") << without(row, "status") << "status" << QJsonValue("null");
    // audio_status defaults to "2" whether it is missing or null, and a number such as 3 is
    // written back as the text "3".
    QTest::newRow("missing audio_status holds 2") << without(row, "audio_status") << "audio_status" << QJsonValue("2");
    QTest::newRow("null audio_status holds 2")
        << merged(row, {{"audio_status", kNull}}) << "audio_status" << QJsonValue("2");
    QTest::newRow("numeric audio_status") << merged(row, {{"audio_status", 3}}) << "audio_status" << QJsonValue("3");
    QTest::newRow("numeric ids become text")
        << merged(row, {{"bookingappointment_id", 1042}}) << "bookingappointment_id" << QJsonValue("1042");
    QTest::newRow("missing id holds the text null") << without(row, "patient_id") << "patient_id" << QJsonValue("null");
    QTest::newRow("numeric audioId becomes text") << merged(row, {{"audioId", 77}}) << "audioId" << QJsonValue("77");
    QTest::newRow("missing audioId is nothing") << without(row, "audioId") << "audioId" << kNull;
    // patient_name is trimmed, and a name made only of blanks counts as no name at all.
    QTest::newRow("blank patient_name is nothing") << merged(row, {{"patient_name", "   "}}) << "patient_name" << kNull;
    QTest::newRow("patient_name loses surrounding blanks")
        << merged(row, {{"patient_name", "  Ann Lee \t"}}) << "patient_name" << QJsonValue("Ann Lee");
    QTest::newRow("empty file_name is nothing") << merged(row, {{"file_name", ""}}) << "file_name" << kNull;
    QTest::newRow("missing reason_forvisit is empty") << row << "reason_forvisit" << QJsonValue("");
    QTest::newRow("null reason_forvisit is empty")
        << merged(row, {{"reason_forvisit", kNull}}) << "reason_forvisit" << QJsonValue("");
    // booktime_date accepts a date with or without a time after a blank, and it is always written
    // back as the day alone in yyyy-MM-dd.
    QTest::newRow("booktime_date with a blank is written as its day")
        << merged(row, {{"booktime_date", "2025-03-07 14:20:00"}}) << "booktime_date" << QJsonValue("2025-03-07");
    QTest::newRow("booktime_date date alone")
        << merged(row, {{"booktime_date", "2025-03-07"}}) << "booktime_date" << QJsonValue("2025-03-07");
    QTest::newRow("no booktime_date is written as null") << row << "booktime_date" << kNull;
    QTest::newRow("docFile kept unchanged")
        << merged(row, {{"docFile", QJsonArray{1, "a"}}}) << "docFile" << QJsonValue(QJsonArray{1, "a"});

    // Text fields reject numbers and lists rather than converting them. This differs from the id
    // fields above, which turn numbers into text.
    QTest::newRow("number in a text field fails") << merged(row, {{"mrn", 5}}) << "" << QJsonValue();
    QTest::newRow("list in a text field fails") << merged(row, {{"age", QJsonArray{}}}) << "" << QJsonValue();
    QTest::newRow("numeric patient_name fails") << merged(row, {{"patient_name", 5}}) << "" << QJsonValue();
    QTest::newRow("numeric reason_forvisit fails") << merged(row, {{"reason_forvisit", 5}}) << "" << QJsonValue();
    // booktime_date must be year-first. A month-first date, a day that does not exist in the
    // calendar, or a bare number fails the whole row.
    QTest::newRow("booktime_date in US form fails")
        << merged(row, {{"booktime_date", "03/07/2025"}}) << "" << QJsonValue();
    QTest::newRow("booktime_date on no calendar day fails")
        << merged(row, {{"booktime_date", "2025-02-30"}}) << "" << QJsonValue();
    QTest::newRow("numeric booktime_date fails") << merged(row, {{"booktime_date", 20250307}}) << "" << QJsonValue();
    // Every card action names the row by this id.
    QTest::newRow("missing bookingappointment_id fails") << without(row, "bookingappointment_id") << "" << QJsonValue();
    QTest::newRow("null bookingappointment_id fails")
        << merged(row, {{"bookingappointment_id", kNull}}) << "" << QJsonValue();
    QTest::newRow("object as bookingappointment_id fails")
        << merged(row, {{"bookingappointment_id", QJsonObject{{"id", 1}}}}) << "" << QJsonValue();
}

// A failing row must also leave a message in error. A passing row prints that message if reading
// fails unexpectedly, which shows what stopped the read.
void TestModels::appointmentReading() {
    QFETCH(QJsonObject, json);
    QFETCH(QString, key);
    QFETCH(QJsonValue, written);
    QString error;
    const auto appointment = AppointmentDetails::fromJson(json, &error);
    if (key.isEmpty()) {
        QVERIFY(!appointment);
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(appointment, qPrintable(error));
    QCOMPARE(appointment->toJson().value(key), written);
}

// booktime_date with a T separator is accepted here. The written text must list every key in this
// fixed order, including keys absent from the input, which are written anyway.
void TestModels::appointmentWritesAllKeysInOrder() {
    const auto appointment =
        AppointmentDetails::fromJson(merged(appointmentRow(), {{"booktime_date", "2025-03-07T14:20:00"}}));
    QVERIFY(appointment);
    const QByteArray text = appointment->toOrderedJson().toJsonText();
    const QStringList expected{"bookingappointment_id",
                               "patient_id",
                               "booktime_date",
                               "is_read",
                               "ehr_posted_status",
                               "booktime_status",
                               "appDate",
                               "start_time",
                               "patient_fname",
                               "patient_lname",
                               "patient_name",
                               "mrn",
                               "age",
                               "DOB",
                               "gender",
                               "phone_code",
                               "mobile",
                               "email",
                               "appreason_name",
                               "reason_forvisit",
                               "audioType",
                               "assembly_ai_content",
                               "level4_edited_content",
                               "audioFile",
                               "audio_length",
                               "documentStatus",
                               "audioId",
                               "status",
                               "docFile",
                               "docId",
                               "file_name",
                               "visit_cc",
                               "MeetingID",
                               "isASRDocumented",
                               "isPlainTextDocumented",
                               "audio_status"};
    QCOMPARE(keysOfText(text), expected);

    // The cached list is read back by the same reader.
    const auto back = AppointmentDetails::fromJson(parse(text));
    QVERIFY(back);
    // Writing the reread record must give identical bytes, so a cached list stays the same through
    // any number of save and load cycles.
    QCOMPARE(back->toOrderedJson().toJsonText(), text);
    // After the round trip, booktime_date still holds the day that was read from the T form.
    QCOMPARE(back->booktime_date->date(), QDate(2025, 3, 7));
}

// Each row replaces audioType, status, audio_status and file_name and names the status key
// chooseStatus must return. The value none removes that key from the row.
void TestModels::chooseStatus_data() {
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QString>("key");

    auto row = [](const char* name, QJsonValue type, QJsonValue status, QJsonValue audioStatus, QJsonValue fileName,
                  const char* key) {
        QJsonObject changes{
            {"audioType", type}, {"status", status}, {"audio_status", audioStatus}, {"file_name", fileName}};
        QTest::newRow(name) << changes << key;
    };
    const QJsonValue none(QJsonValue::Undefined);
    row("record 0 loading", "record", "0", "1", none, "loading");
    // For record, status 2 means paused unless audio_status is 3, which turns it into empty. A
    // missing audio_status leaves it paused.
    row("record 2 paused", "record", "2", "1", none, "paused");
    row("record 2 without audio_status stays paused", "record", "2", none, none, "paused");
    row("record 2 audio 3 empty", "record", "2", "3", none, "empty");
    row("record 1 completed", "record", "1", "1", none, "completed");
    // The type is matched regardless of case, so RECORD behaves like record.
    row("record in capitals completed", "RECORD", "1", "1", none, "completed");
    // For record, statuses 4 and 5 both give warning, while 0, 3, 6 and 7 all give loading.
    row("record 4 warning", "record", "4", "1", none, "warning");
    row("record 5 warning", "record", "5", "1", none, "warning");
    row("record 3 loading", "record", "3", "1", none, "loading");
    row("record 6 loading", "record", "6", "1", none, "loading");
    row("record 7 loading", "record", "7", "1", none, "loading");
    row("record without status empty", "record", none, "1", none, "empty");
    // A numeric status 1 is read the same as the text "1".
    row("record numeric status 1 completed", "record", 1, "1", none, "completed");
    row("dictate 0 loading", "dictate", "0", "1", none, "loading");
    // For dictate, status 2 is paused only with a non-empty file_name. An empty file name, or
    // audio_status 3, gives empty instead.
    row("dictate 2 with file paused", "dictate", "2", "1", "a.m4a", "paused");
    row("dictate 2 with empty file empty", "dictate", "2", "1", "", "empty");
    row("dictate 2 audio 3 empty", "dictate", "2", "3", "a.m4a", "empty");
    // dictate maps status 3 to completed, while record maps 3 to loading. For dictate, statuses 1
    // and 5 give empty.
    row("dictate 3 completed", "dictate", "3", "1", none, "completed");
    row("dictate 4 warning", "dictate", "4", "1", none, "warning");
    row("dictate 1 empty", "dictate", "1", "1", none, "empty");
    row("dictate 5 empty", "dictate", "5", "1", none, "empty");
    row("dictate without status empty", "dictate", none, "1", none, "empty");
    // upload is paused only for status 2. Any other status, or none at all, gives warning, and the
    // type may be capitalised.
    row("upload 2 paused", "upload", "2", "1", none, "paused");
    row("upload 1 warning", "Upload", "1", "1", none, "warning");
    row("upload without status warning", "upload", none, "1", none, "warning");
    // A type other than record, dictate or upload, or no type at all, gives empty.
    row("unknown type empty", "video", "1", "1", none, "empty");
    row("no type empty", none, "1", "1", none, "empty");
}

void TestModels::chooseStatus() {
    QFETCH(QJsonObject, changes);
    QFETCH(QString, key);
    // The four fields are removed first, so the fixture's own values cannot leak into a row that
    // leaves one of them out.
    QJsonObject row = appointmentRow();
    for (const char* field : {"audioType", "status", "audio_status", "file_name"})
        row.remove(QLatin1String(field));
    // An undefined change leaves its key out of the row.
    const auto appointment = AppointmentDetails::fromJson(merged(row, changes));
    QVERIFY(appointment);
    // The global function is named with :: because this slot has the same name and would hide it
    // inside the class.
    QCOMPARE(::chooseStatus(*appointment), key);
}

// Rows give audioType, status, the expected snack text and the busy flag. A null message means no
// text at all. Each row is named from its type and status, using none when the type is not text.
void TestModels::showSnackText_data() {
    QTest::addColumn<QJsonValue>("type");
    QTest::addColumn<QJsonValue>("status");
    QTest::addColumn<QJsonValue>("message");
    QTest::addColumn<bool>("progress");

    auto row = [](QJsonValue type, const char* status, QJsonValue message, bool progress) {
        QTest::addRow("%s %s", type.isString() ? qPrintable(type.toString()) : "none", status)
            << type << QJsonValue(status) << message << progress;
    };
    // For record, 0 and 6 say the audio was uploaded and 3 and 7 that notes are being generated,
    // both with progress. Statuses 1 and 2 show nothing, and the rest give error texts without
    // progress.
    row("record", "0", "Audio uploaded", true);
    row("record", "1", kNull, false);
    row("record", "2", kNull, false);
    row("record", "3", "Generating Notes", true);
    row("record", "4", "Audio not clear", false);
    row("record", "5", "Failed to generate notes", false);
    row("record", "6", "Audio uploaded", true);
    row("Record", "7", "Generating Notes", true);
    row("record", "9", "Issues in records", false);
    row("dictate", "0", "Audio uploaded", true);
    row("dictate", "6", "Audio uploaded", true);
    // dictate shows nothing for status 3, the status chooseStatus calls completed. upload shows
    // nothing for status 5.
    row("dictate", "3", kNull, false);
    row("dictate", "4", "Audio not clear", false);
    row("dictate", "5", "Failed to generate notes", false);
    row("dictate", "7", "Issues in records", false);
    row("upload", "5", kNull, false);
    // Without a type, the generic issue text appears.
    row(kNull, "1", "Issues in records", false);
}

void TestModels::showSnackText() {
    QFETCH(QJsonValue, type);
    QFETCH(QJsonValue, status);
    QFETCH(QJsonValue, message);
    QFETCH(bool, progress);
    const auto appointment =
        AppointmentDetails::fromJson(merged(appointmentRow(), {{"audioType", type}, {"status", status}}));
    QVERIFY(appointment);
    // showSnackText returns an optional text paired with a busy flag, unpacked here by structured
    // binding.
    const auto [text, busy] = appointment->showSnackText();
    QCOMPARE(text.has_value(), message.isString());
    if (text)
        QCOMPARE(*text, message.toString());
    QCOMPARE(busy, progress);
}

// Lengths are hh:mm:ss text. Under one minute the label is mm:ss sec; from one minute to under two
// it is min; from two minutes it is mins. From one hour it switches to hh:mm hrs and drops the
// seconds, so 01:05:09 shows 01:05 hrs.
void TestModels::formatDuration_data() {
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("text");
    QTest::newRow("seconds") << "00:00:45"
                             << "00:45 sec";
    QTest::newRow("59 s") << "00:00:59"
                          << "00:59 sec";
    QTest::newRow("one minute") << "00:01:00"
                                << "01:00 min";
    QTest::newRow("one and a half minutes") << "00:01:30"
                                            << "01:30 min";
    QTest::newRow("two minutes") << "00:02:00"
                                 << "02:00 mins";
    QTest::newRow("minutes") << "00:12:05"
                             << "12:05 mins";
    QTest::newRow("last second under an hour") << "00:59:59"
                                               << "59:59 mins";
    QTest::newRow("an hour drops seconds") << "01:05:09"
                                           << "01:05 hrs";
    // Parts need not be padded: 1:2:3 is read as 1 h 2 min 3 s and printed padded.
    QTest::newRow("single digits") << "1:2:3"
                                   << "01:02 hrs";
    // The hour part may run past two digits.
    QTest::newRow("hundred hours") << "100:00:00"
                                   << "100:00 hrs";
    // Minutes or seconds above 59, any part count other than three, a negative or non-numeric
    // part, and empty text all give empty text.
    QTest::newRow("minutes over 59") << "00:75:00"
                                     << "";
    QTest::newRow("seconds over 59") << "00:00:60"
                                     << "";
    QTest::newRow("two parts") << "12:30"
                               << "";
    QTest::newRow("four parts") << "00:00:00:01"
                                << "";
    QTest::newRow("negative") << "00:-1:00"
                              << "";
    QTest::newRow("not a number") << "aa:00:00"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestModels::formatDuration() {
    QFETCH(QString, length);
    QFETCH(QString, text);
    // Qualified with :: for the same reason as chooseStatus: the slot name would hide the free
    // function.
    QCOMPARE(::formatDuration(length), text);
}

// aLength prefixes the formatted duration with a bar and a blank. No length, or a zero length,
// gives nothing. A malformed length still gives the bare prefix, with an empty duration after it.
void TestModels::aLength_data() {
    QTest::addColumn<QJsonValue>("length");
    QTest::addColumn<QString>("text");
    QTest::newRow("no length") << kNull << "";
    QTest::newRow("zero length") << QJsonValue("00:00:00") << "";
    QTest::newRow("seven seconds") << QJsonValue("00:00:07") << "| 00:07 sec";
    QTest::newRow("malformed keeps the bar") << QJsonValue("7") << "| ";
}

void TestModels::aLength() {
    QFETCH(QJsonValue, length);
    QFETCH(QString, text);
    const auto appointment = AppointmentDetails::fromJson(merged(appointmentRow(), {{"audio_length", length}}));
    QVERIFY(appointment);
    QCOMPARE(appointment->aLength(), text);
}

// Seven rows, where each id is its position in days. Rows 0 and 2 share a day, and rows 1 and 6
// share another. Row 3 uses an unpadded month and day. Rows 4 (null) and 5 (month 13) have no
// readable day.
void TestModels::groupItemsByDateOrdersDaysNewestFirst() {
    QList<AppointmentDetails> rows;
    const QList<QJsonValue> days{
        "01/02/2025", "12/31/2024", "01/02/2025", "3/7/2025", kNull, "13/45/2025", QJsonValue("12/31/2024")};
    for (int i = 0; i < days.size(); ++i) {
        auto row = AppointmentDetails::fromJson(
            merged(appointmentRow(), {{"bookingappointment_id", QString::number(i)}, {"appDate", days[i]}}));
        QVERIFY(row);
        rows.append(*row);
    }

    // Dated groups come newest first and keep input order inside a group. That gives four groups:
    // 3, then 0 and 2, then 1 and 6, then the undated 4 and 5.
    const QList<GroupedContent> groups = groupItemsByDate(rows);
    auto ids = [](const GroupedContent& group) {
        QStringList result;
        for (const AppointmentDetails& a : group.appointments)
            result.append(a.bookingappointment_id);
        return result;
    };
    QCOMPARE(groups.size(), 4);
    QCOMPARE(groups[0].day, QDate(2025, 3, 7).startOfDay());
    QCOMPARE(ids(groups[0]), QStringList{"3"});
    QCOMPARE(groups[1].day, QDate(2025, 1, 2).startOfDay());
    QCOMPARE(ids(groups[1]), (QStringList{"0", "2"}));
    QCOMPARE(groups[2].day, QDate(2024, 12, 31).startOfDay());
    QCOMPARE(ids(groups[2]), (QStringList{"1", "6"}));
    // A group's day is local midnight of its date, not a UTC instant.
    QCOMPARE(groups[0].day.time(), QTime(0, 0));
    QCOMPARE(groups[0].day.timeSpec(), Qt::LocalTime);
    // Rows without a readable day stay in the list, after every dated day.
    QVERIFY(!groups[3].day.isValid());
    QCOMPARE(ids(groups[3]), (QStringList{"4", "5"}));

    // An empty input gives no groups at all, not one empty undated group.
    QVERIFY(groupItemsByDate({}).isEmpty());
}

// Counts may be numbers, whole doubles or digit text, but reading is all or nothing. A missing
// paused_status, or any unreadable, fractional or null count, sets all five counts to zero.
void TestModels::countList_data() {
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QList<int>>("counts");
    const QJsonObject full{{"read_count", 4},
                           {"unread_count", "3"},
                           {"ehr_posted_count", 2},
                           {"inactive_count", 1.0},
                           {"paused_status", 5}};
    QTest::newRow("numbers and digits") << full << QList<int>{4, 3, 2, 1, 5};
    QTest::newRow("missing paused_status zeroes all") << without(full, "paused_status") << QList<int>{0, 0, 0, 0, 0};
    QTest::newRow("one unreadable value zeroes all")
        << merged(full, {{"read_count", "x"}}) << QList<int>{0, 0, 0, 0, 0};
    QTest::newRow("fraction zeroes all") << merged(full, {{"read_count", 1.5}}) << QList<int>{0, 0, 0, 0, 0};
    QTest::newRow("null zeroes all") << merged(full, {{"unread_count", kNull}}) << QList<int>{0, 0, 0, 0, 0};
    QTest::newRow("empty object") << QJsonObject() << QList<int>{0, 0, 0, 0, 0};
}

void TestModels::countList() {
    QFETCH(QJsonObject, json);
    QFETCH(QList<int>, counts);
    const CountList c = CountList::fromJson(json);
    // Counts are compared in field order: read, unread, ehr_posted, inactive, paused.
    QCOMPARE((QList<int>{c.read_count, c.unread_count, c.ehr_posted_count, c.inactive_count, c.paused_status}), counts);
    const QJsonObject labels = c.toJson();
    // The all label sums the read, unread and paused counts, so the first row gives 4 + 3 + 5 =
    // All (12). The ehr_posted and inactive counts are left out of that sum.
    QCOMPARE(labels.value("all").toString(), QStringLiteral("All (%1)").arg(counts[0] + counts[1] + counts[4]));
    QCOMPARE(labels.value("paused").toString(), QStringLiteral("Paused (%1)").arg(counts[4]));
}

void TestModels::countListLabelsInMenuOrder() {
    // Aggregate initialisation follows field order, so 4, 3, 2, 1 and 5 are read, unread,
    // ehr_posted, inactive and paused.
    const CountList c{4, 3, 2, 1, 5};
    const OrderedJsonObject labels = c.toOrderedJson();
    // Menu order differs from field order. deleted shows the inactive count, and posted in ehr,
    // placed last, shows the ehr_posted count.
    QCOMPARE(labels.keys(), (QStringList{"all", "read", "unread", "deleted", "paused", "posted in ehr"}));
    QStringList texts;
    for (const QString& key : labels.keys())
        texts.append(labels.value(key).toString());
    QCOMPARE(texts,
             (QStringList{"All (12)", "Read (4)", "Unread (3)", "Deleted (1)", "Paused (5)", "Posted in EHR (2)"}));
    // A default-constructed list writes zero counts.
    QCOMPARE(CountList().toJson().value("posted in ehr").toString(), QString("Posted in EHR (0)"));
}

// Profile fixture. Rows with a key check the value written back; rows with an empty key must fail
// to read.
void TestModels::userInfoReading_data() {
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("written");

    const QJsonObject profile = parse(R"({"store_id": true, "provider_id": 15, "title": "Dr.", "email": "a@b.c",
        "provider_name": "Dr. Ann Lee", "speciality": 3, "defprompt_id": "12", "defprompt_name": "SOAP",
        "isenable_patconsent": "Yes", "patconsent_content": "I agree", "profileImagePath": "https://x/p.png",
        "zip": 10001})");
    // zip and provider_id accept numbers and write them as text. A missing zip writes empty text,
    // while a missing provider_id or speciality writes the text null.
    QTest::newRow("numeric zip becomes text") << profile << "zip" << QJsonValue("10001");
    QTest::newRow("missing zip is empty") << without(profile, "zip") << "zip" << QJsonValue("");
    QTest::newRow("numeric provider_id becomes text") << profile << "provider_id" << QJsonValue("15");
    QTest::newRow("missing provider_id is the text null")
        << without(profile, "provider_id") << "provider_id" << QJsonValue("null");
    QTest::newRow("missing speciality is the text null")
        << without(profile, "speciality") << "speciality" << QJsonValue("null");
    QTest::newRow("empty profileImagePath is nothing")
        << merged(profile, {{"profileImagePath", ""}}) << "profileImagePath" << kNull;
    // is_google defaults to false when missing, but any value that is present must be a boolean,
    // and the same holds for store_id.
    QTest::newRow("missing is_google is false") << profile << "is_google" << QJsonValue(false);
    // defprompt_name and patconsent_content are kept as raw JSON of any kind. A missing
    // defprompt_name is written as null.
    QTest::newRow("defprompt_name of any kind kept")
        << merged(profile, {{"defprompt_name", 5}}) << "defprompt_name" << QJsonValue(5);
    QTest::newRow("patconsent_content object kept") << merged(profile, {{"patconsent_content", QJsonObject{{"a", 1}}}})
                                                    << "patconsent_content" << QJsonValue(QJsonObject{{"a", 1}});
    QTest::newRow("missing defprompt_name written as null")
        << without(profile, "defprompt_name") << "defprompt_name" << kNull;

    QTest::newRow("store_id as text fails") << merged(profile, {{"store_id", "yes"}}) << "" << QJsonValue();
    QTest::newRow("is_google as number fails") << merged(profile, {{"is_google", 1}}) << "" << QJsonValue();
    // title and mobile must be text; a number in either fails the whole profile.
    QTest::newRow("numeric title fails") << merged(profile, {{"title", 1}}) << "" << QJsonValue();
    QTest::newRow("numeric mobile fails") << merged(profile, {{"mobile", 5551234}}) << "" << QJsonValue();
}

void TestModels::userInfoReading() {
    QFETCH(QJsonObject, json);
    QFETCH(QString, key);
    QFETCH(QJsonValue, written);
    const auto info = UserInfo::fromJson(json);
    if (key.isEmpty()) {
        QVERIFY(!info);
        return;
    }
    QVERIFY(info);
    QCOMPARE(info->toJson().value(key), written);
}

void TestModels::userInfoStoredInOrder() {
    // Only three keys are given; every other profile key is still written, in the order listed
    // below.
    const auto info = UserInfo::fromJson(parse(R"({"provider_id": 15, "f_name": "Ann", "zip": "10001"})"));
    QVERIFY(info);
    const QByteArray text = info->toOrderedJson().toJsonText();
    QCOMPARE(keysOfText(text), (QStringList{"store_id",
                                            "is_google",
                                            "provider_id",
                                            "title",
                                            "email",
                                            "mobile",
                                            "country_code",
                                            "practice_name",
                                            "f_name",
                                            "l_name",
                                            "provider_name",
                                            "speciality",
                                            "specialty_name",
                                            "defprompt_id",
                                            "defprompt_name",
                                            "isenable_patconsent",
                                            "patconsent_content",
                                            "provider_signature",
                                            "profileImagePath",
                                            "adr1",
                                            "adr2",
                                            "city",
                                            "state",
                                            "zip"}));
    // The stored text reads back and rewrites to identical bytes.
    const auto stored = UserInfo::fromJson(parse(text));
    QVERIFY(stored);
    QCOMPARE(stored->toOrderedJson().toJsonText(), text);
    QCOMPARE(*stored->f_name, QString("Ann"));

    // SaveUserInfo is filled positionally with fourteen values that line up with the txt keys
    // checked below, ending with txtZipcode. An empty second address line stays an empty text.
    const SaveUserInfo form{"Dr.",     "Ann Lee", "3",         "Cardiology", "Heart Care",  "sig", "a@b.c",
                            "5551234", "+1",      "1 Main St", "",           "Springfield", "IL",  "62701"};
    QCOMPARE(form.toOrderedJson().keys(),
             (QStringList{"txtProvTitle", "txtProvName", "txtProvSpecialtyId", "txtProvSpecialtyName",
                          "txtPracticeName", "txtProvSign", "txtProvEmail", "txtProvPhone", "txtProvCountryCode",
                          "txtAddress1", "txtAddress2", "txtCity", "txtState", "txtZipcode"}));
    QCOMPARE(form.toJson().value("txtZipcode").toString(), QString("62701"));
}

// speciality_id accepts digit text or a whole number, and both read as qint64 12. Letters,
// fractions and null leave it unset.
void TestModels::specialityId_data() {
    QTest::addColumn<QJsonValue>("id");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("digits") << QJsonValue("12") << QVariant(qint64(12));
    QTest::newRow("number") << QJsonValue(12) << QVariant(qint64(12));
    QTest::newRow("letters") << QJsonValue("x") << QVariant();
    QTest::newRow("fraction") << QJsonValue(12.5) << QVariant();
    QTest::newRow("null") << kNull << QVariant();
}

void TestModels::specialityId() {
    QFETCH(QJsonValue, id);
    QFETCH(QVariant, expected);
    const auto s = Speciality::fromJson({{"speciality_name", "Cardiology"}, {"speciality_id", id}});
    QVERIFY(s);
    QCOMPARE(s->speciality_id.has_value(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(*s->speciality_id, expected.toLongLong());
    // A present id is written back as a JSON number even when it arrived as text; an absent id is
    // written as null.
    QCOMPARE(s->toJson().value("speciality_id"), expected.isValid() ? QJsonValue(12) : kNull);
    QCOMPARE(s->toOrderedJson().keys().first(), QString("speciality_name"));

    // speciality_name is required text. A number fails, and so does an object that lacks the key.
    QVERIFY(!Speciality::fromJson({{"speciality_name", 4}}));
    QVERIFY(!Speciality::fromJson({{"weightage_8khz", 0.5}}));
}

void TestModels::uploadAudioModelRoundTrip() {
    // Every field is set except txtFirstName, txtLastName and txtIsAddendum. patientName holds
    // quotes, an apostrophe and a non-ASCII letter, so escaping in the written text is exercised.
    UploadAudioModel model;
    model.is_upload = false;
    model.patientName = QString::fromUtf8("Ann \"Annie\" O'Neil \u00e9");
    model.appointment_id = "5001";
    model.fileSize = "2 mb";
    model.patient_id = "77";
    model.selDate = "2025-03-07";
    model.txtAudioPriority = "0";
    model.txtAudioType = "Record";
    model.txtAudioTypeDuration = "";
    model.txtDocComments = "";
    model.txtFileLength = "00:12:05";
    model.txtGender = "Female";
    model.txtFileName = "2025_03_07_14_20_00_500177.mp3";
    model.txtAppTime = "14:20";
    model.reason = "Follow up";
    model.recordedPath = "/tmp/audio-1741357200000.m4a";
    model.patientType = "New Patient";
    model.apptTemplateTxt = "SOAP";
    model.apptTemplateId = "12";
    model.age = "40";
    model.audioId = "900";
    model.audioCompleted = true;
    model.exsistingAppointment = true;

    // The stored form has a fixed key order, so the written text can be compared byte for byte
    // after a round trip.
    const QByteArray text = model.toOrderedJson().toJsonText();
    QCOMPARE(keysOfText(text), (QStringList{"is_upload",
                                            "patientName",
                                            "appointment_id",
                                            "fileSize",
                                            "patient_id",
                                            "selDate",
                                            "txtAudioPriority",
                                            "txtAudioType",
                                            "txtAudioTypeDuration",
                                            "txtDocComments",
                                            "txtFileLength",
                                            "txtFirstName",
                                            "txtLastName",
                                            "txtGender",
                                            "txtIsAddendum",
                                            "txtFileName",
                                            "txtAppTime",
                                            "reason",
                                            "recordedPath",
                                            "patientType",
                                            "apptTemplateTxt",
                                            "apptTemplateId",
                                            "age",
                                            "audioId",
                                            "audioCompleted",
                                            "exsistingAppointment"}));
    // Unfilled texts stay in the stored form as null.
    QVERIFY(text.contains(R"("txtFirstName":null,"txtLastName":null)"));
    QVERIFY(text.contains(R"("txtIsAddendum":null)"));
    QVERIFY(text.contains(R"("exsistingAppointment":true)"));
    // is_upload leads the text and is written as a JSON boolean.
    QVERIFY(text.startsWith(R"({"is_upload":false,"patientName":)"));

    // The queue is a list of these texts, oldest first.
    UploadAudioModel second = model;
    second.patientName = "Bob";
    second.appointment_id.reset();
    // orderedJsonArrayText joins the ordered objects into one JSON array text, which is parsed
    // back here with QJsonDocument.
    const QByteArray queue = orderedJsonArrayText({model.toOrderedJson(), second.toOrderedJson()});
    const QJsonArray entries = QJsonDocument::fromJson(queue).array();
    QCOMPARE(entries.size(), 2);
    const auto first = UploadAudioModel::fromJson(entries[0].toObject());
    const auto next = UploadAudioModel::fromJson(entries[1].toObject());
    QVERIFY(first && next);
    QCOMPARE(first->toOrderedJson().toJsonText(), text);
    QCOMPARE(first->patientName, model.patientName);
    // Unset texts come back unset, while an empty text stays present and empty, so null and "" are
    // kept apart.
    QVERIFY(!first->txtFirstName);
    QCOMPARE(*first->txtAudioTypeDuration, QString(""));
    QCOMPARE(next->patientName, QString("Bob"));
    QVERIFY(!next->appointment_id);
}

// uploadRow has no is_upload or exsistingAppointment, and both read as false whether missing or
// null. patientName, patientType, age, a non-null audioId and a boolean audioCompleted are
// required, and typed fields reject the wrong JSON type.
void TestModels::uploadAudioModelReading_data() {
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<bool>("readable");
    const QJsonObject entry = uploadRow();
    QTest::newRow("entry of an earlier run without the two flags") << entry << true;
    QTest::newRow("null flags read false")
        << merged(entry, {{"is_upload", kNull}, {"exsistingAppointment", kNull}}) << true;
    QTest::newRow("without patientName") << without(entry, "patientName") << false;
    QTest::newRow("without patientType") << without(entry, "patientType") << false;
    QTest::newRow("without age") << without(entry, "age") << false;
    QTest::newRow("null audioId") << merged(entry, {{"audioId", kNull}}) << false;
    QTest::newRow("without audioCompleted") << without(entry, "audioCompleted") << false;
    QTest::newRow("audioCompleted as text") << merged(entry, {{"audioCompleted", "true"}}) << false;
    QTest::newRow("is_upload as number") << merged(entry, {{"is_upload", 1}}) << false;
    QTest::newRow("numeric appointment_id") << merged(entry, {{"appointment_id", 5001}}) << false;
    QTest::newRow("numeric age") << merged(entry, {{"age", 40}}) << false;
}

void TestModels::uploadAudioModelReading() {
    QFETCH(QJsonObject, json);
    QFETCH(bool, readable);
    const auto model = UploadAudioModel::fromJson(json);
    QCOMPARE(model.has_value(), readable);
    // Every readable row is built from uploadRow, so the same defaults hold for all of them: both
    // flags false, audioCompleted true and no appointment_id.
    if (model) {
        QVERIFY(!model->is_upload);
        QVERIFY(!model->exsistingAppointment);
        QVERIFY(model->audioCompleted);
        QVERIFY(!model->appointment_id);
    }
}

void TestModels::newPatientReading() {
    // The registration answer nests a data object. Its generalProviderId arrives as a number and
    // is kept as the text "15".
    const QJsonObject answer = parse(R"({"AppointmentId": "5001", "PatientId": "77", "AudioId": "900",
        "message": "Created", "status": "success", "data": {"resStatus": "1", "resMessgae": "ok",
        "appointment_id": "5001", "patient_id": "77", "audioId": "900", "generalProviderId": 15}})");
    const auto created = NewPatient::fromJson(answer);
    QVERIFY(created);
    QCOMPARE(created->data.appointment_id, QString("5001"));
    QCOMPARE(created->data.audioId, QString("900"));
    QCOMPARE(created->data.generalProviderId, QString("15"));
    // The written text keeps the outer keys first and the data object last, with generalProviderId
    // written as text.
    QCOMPARE(created->toOrderedJson().toJsonText(),
             QByteArray(R"({"AppointmentId":"5001","PatientId":"77","AudioId":"900","message":"Created",)"
                        R"("status":"success","data":{"resStatus":"1","resMessgae":"ok","appointment_id":"5001",)"
                        R"("patient_id":"77","audioId":"900","generalProviderId":"15"}})"));

    QJsonObject data = answer.value("data").toObject();
    data.remove("generalProviderId");
    // A missing generalProviderId reads as the text null, like other missing ids.
    QCOMPARE(PatientData::fromJson(data)->generalProviderId, QString("null"));
}

void TestModels::visitFormsWriteTheirKeys() {
    // DirectAppointment writes its four unset id fields as empty text rather than null. An unset
    // optional such as ApptReason, once reset, writes null.
    DirectAppointment appointment;
    appointment.PatientName = "Ann Lee";
    appointment.ApptReason = "Follow up";
    appointment.ApptTemplateTxt = "SOAP";
    appointment.ApptTemplateId = "12";
    appointment.ApptDate = "2025-03-07";
    appointment.ApptTime = "14:20";
    appointment.AppointmentType = "New Patient";
    appointment.age = "0";
    appointment.genderTxt = "Unspecified";
    const OrderedJsonObject body = appointment.toOrderedJson();
    QCOMPARE(body.keys(), (QStringList{"PatientId", "PatientName", "PatientTempId", "AppointmentId", "ApptReason",
                                       "ApptTemplateTxt", "ApptTemplateId", "ApptDate", "ApptTime", "AppointmentType",
                                       "AppointmentTypeId", "age", "genderTxt"}));
    for (const char* key : {"PatientId", "PatientTempId", "AppointmentId", "AppointmentTypeId"})
        QCOMPARE(body.value(key), QJsonValue(""));
    QCOMPARE(body.value("PatientName"), QJsonValue("Ann Lee"));
    appointment.ApptReason.reset();
    QCOMPARE(appointment.toJson().value("ApptReason"), kNull);

    // AddPatient keeps a set-but-empty txtMRN as "" and writes an unset txtGender as null.
    AddPatient patient;
    patient.patientName = "Ann Lee";
    patient.txtMRN = "";
    patient.txtage = "0";
    const QByteArray text = patient.toOrderedJson().toJsonText();
    QCOMPARE(keysOfText(text), (QStringList{"patientName", "txtMRN", "txtGender", "txtAppDate", "txtAppTime",
                                            "txtAppReason", "txtPatientType", "patient_id", "txtdobdate", "txtage",
                                            "apptTemplateId", "apptTemplateTxt"}));
    QVERIFY(text.contains(R"("txtMRN":"","txtGender":null)"));
}

// 0 gives Male and 1 gives Female; every other value, negatives included, gives Unspecified.
void TestModels::genderText_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "Male";
    QTest::newRow("1") << 1 << "Female";
    QTest::newRow("2") << 2 << "Unspecified";
    QTest::newRow("-1") << -1 << "Unspecified";
}

void TestModels::genderText() {
    QFETCH(int, choice);
    QFETCH(QString, text);
    QCOMPARE(::genderText(choice), text);
}

// appDate is month/day/four-digit year, and start_time is a 12-hour clock with an AM or PM marker
// in either case. Twelve AM is hour 0 and twelve PM is hour 12, so 12:05 AM reads as 00:05. A
// missing time, a 24-hour time, hour 13 with a marker, or a two-digit year gives no value.
void TestModels::appointmentDateTime_data() {
    QTest::addColumn<QJsonValue>("day");
    QTest::addColumn<QJsonValue>("time");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("afternoon") << QJsonValue("03/07/2025") << QJsonValue("02:20 PM")
                               << QDateTime(QDate(2025, 3, 7), QTime(14, 20));
    QTest::newRow("midnight hour") << QJsonValue("03/07/2025") << QJsonValue("12:05 AM")
                                   << QDateTime(QDate(2025, 3, 7), QTime(0, 5));
    QTest::newRow("noon") << QJsonValue("03/07/2025") << QJsonValue("12:00 pm")
                          << QDateTime(QDate(2025, 3, 7), QTime(12, 0));
    QTest::newRow("missing start_time") << QJsonValue("03/07/2025") << kNull << QDateTime();
    QTest::newRow("24-hour time") << QJsonValue("03/07/2025") << QJsonValue("14:20") << QDateTime();
    QTest::newRow("hour 13 with marker") << QJsonValue("03/07/2025") << QJsonValue("13:00 PM") << QDateTime();
    QTest::newRow("two-digit year") << QJsonValue("03/07/25") << QJsonValue("02:20 PM") << QDateTime();
}

void TestModels::appointmentDateTime() {
    QFETCH(QJsonValue, day);
    QFETCH(QJsonValue, time);
    QFETCH(QDateTime, expected);
    const auto appointment =
        AppointmentDetails::fromJson(merged(appointmentRow(), {{"appDate", day}, {"start_time", time}}));
    QVERIFY(appointment);
    // Qualified with :: so that the free function, not this slot, is called.
    const auto when = ::appointmentDateTime(*appointment);
    QCOMPARE(when.has_value(), expected.isValid());
    if (when)
        QCOMPARE(*when, expected);
}

void TestModels::localTimesAcrossDaylightSaving() {
    const QByteArray zone = qgetenv("TZ");
    // The previous TZ is restored through a scope guard, which also runs when a QCOMPARE returns
    // early. A TZ that was unset before is unset again rather than set to empty.
    const auto restore = qScopeGuard([zone] {
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
    });
    // Every expected offset below belongs to this zone, which switches between standard and
    // daylight time.
    qputenv("TZ", "America/New_York");
    struct Row {
        const char* text;
        int offset; // seconds east of UTC
    };
    // One list read in one go: the days on both sides of each change keep their own offsets.
    const Row rows[] = {{"2025-03-08 12:00:00", -5 * 3600}, {"2025-03-09 01:30:00", -5 * 3600},
                        {"2025-03-09 03:30:00", -4 * 3600}, {"2025-03-10T09:00:00", -4 * 3600},
                        {"2025-11-01 09:00:00", -4 * 3600}, {"2025-11-02 12:00:00", -5 * 3600},
                        {"2025-11-03", -5 * 3600},          {"2025-03-08 23:59:59", -5 * 3600}};
    // Each row pairs a text with its expected offset: -5 * 3600 (-18000 s) on standard time and -4
    // * 3600 (-14400 s) on daylight time. The rows include times just before and after each
    // change, an ISO T form and a date-only text.
    QList<QDateTime> read;
    {
        // The inner block limits the LocalTimeBatch to the reading loop, so every check below runs
        // after the batch is gone.
        const LocalTimeBatch batch;
        for (const Row& row : rows)
            read.append(parseIsoDateTime(QString::fromLatin1(row.text)).value_or(QDateTime()));
    }
    for (qsizetype i = 0; i < read.size(); ++i) {
        const QString text = QString::fromLatin1(rows[i].text);
        QVERIFY2(read[i].isValid(), rows[i].text);
        QCOMPARE(read[i].offsetFromUtc(), rows[i].offset);
        // A date-only text is compared using a date-only format. The T in the ISO row is replaced
        // by a blank, because the format prints a blank.
        QCOMPARE(
            read[i].toString(text.size() == 10 ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            QString(text).replace(u'T', u' '));
        // The same instant as a value read on its own.
        QCOMPARE(read[i], parseIsoDateTime(text).value_or(QDateTime()));
    }
}

// Each record kind gets one fixture that must read, then variants that drop a required key or give
// a key the wrong JSON type, which must fail.
void TestModels::requiredKeys_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<bool>("readable");

    const QJsonObject message = parse(R"({"ticketid": "3", "sendername": "Support", "message": "Hello",
        "file": "", "status": 1, "posteddate": "03/07/2025 02:20 PM"})");
    // TicketMessage needs every key, including file even when it is empty. status must be a number
    // and ticketid must be text.
    QTest::newRow("conversation message") << "TicketMessage" << message << true;
    QTest::newRow("conversation message without file") << "TicketMessage" << without(message, "file") << false;
    QTest::newRow("conversation message with status as text")
        << "TicketMessage" << merged(message, {{"status", "1"}}) << false;
    QTest::newRow("conversation message with numeric ticketid")
        << "TicketMessage" << merged(message, {{"ticketid", 3}}) << false;

    // issues must be a list of objects whose support_type is text; plain text items or a numeric
    // support_type fail.
    const QJsonObject category = parse(R"({"category": "Billing", "issues": [{"support_type": "Invoice"}]})");
    QTest::newRow("category") << "IssueCategoryModel" << category << true;
    QTest::newRow("category with numeric issue")
        << "IssueCategoryModel" << parse(R"({"category": "Billing", "issues": [{"support_type": 4}]})") << false;
    QTest::newRow("category with text issues")
        << "IssueCategoryModel" << parse(R"({"category": "Billing", "issues": ["Invoice"]})") << false;
    QTest::newRow("category without issues") << "IssueCategoryModel" << without(category, "issues") << false;

    const QJsonObject feedback = parse(R"({"id": 31, "txt_content": "Great", "date": "03/07/2025"})");
    QTest::newRow("feedback") << "FeedbackModel" << feedback << true;
    QTest::newRow("feedback without content") << "FeedbackModel" << without(feedback, "txt_content") << false;
    QTest::newRow("feedback with numeric date") << "FeedbackModel" << merged(feedback, {{"date", 20250307}}) << false;

    const QJsonObject notification = parse(R"({"is_from": "support", "sendername": "Support", "receivername": "Ann",
        "id": 4, "user_name": "Ann", "notifyTxt": "Replied", "posteddate": "03/07/2025"})");
    QTest::newRow("notification") << "NotificationsModel" << notification << true;
    QTest::newRow("notification with id as text")
        << "NotificationsModel" << merged(notification, {{"id", "4"}}) << false;
    QTest::newRow("notification without notifyTxt")
        << "NotificationsModel" << without(notification, "notifyTxt") << false;

    // The scribe card needs all fourteen text keys plus a whole-number id and a created_at that
    // parses as a date-time.
    QJsonObject scribe{{"id", 3}, {"created_at", "2025-03-07T14:20:00Z"}};
    for (const char* key :
         {"email", "practice_name", "detected_timezone", "scribe_id", "assignedDtTime", "name", "year_of_exp",
          "ehr_name", "speciality_name", "profile_picture", "dispPicPath", "specialty_array", "ehr_array", "gender"})
        scribe.insert(QLatin1String(key), "x");
    QTest::newRow("scribe card") << "ScribeDetail" << scribe << true;
    QTest::newRow("scribe card without gender") << "ScribeDetail" << without(scribe, "gender") << false;
    QTest::newRow("scribe card with a bad date")
        << "ScribeDetail" << merged(scribe, {{"created_at", "yesterday"}}) << false;
    QTest::newRow("scribe card with fractional id") << "ScribeDetail" << merged(scribe, {{"id", 3.5}}) << false;

    const QJsonObject patient = parse(R"({"patient_id": 77, "patientname": "Ann Lee", "patient_age": 40})");
    QTest::newRow("search patient") << "SearchPatientModel" << patient << true;
    // mrn is optional, but when present it must be text.
    QTest::newRow("search patient with numeric mrn") << "SearchPatientModel" << merged(patient, {{"mrn", 12}}) << false;

    // This answer omits generalProviderId, which is optional. AudioId and a data object with its
    // own three ids are required.
    const QJsonObject answer = parse(R"({"AppointmentId": "5001", "PatientId": "77", "AudioId": "900",
        "message": "Created", "status": "success", "data": {"resStatus": "1", "resMessgae": "ok",
        "appointment_id": "5001", "patient_id": "77", "audioId": "900"}})");
    QTest::newRow("registration answer") << "NewPatient" << answer << true;
    QTest::newRow("registration answer without AudioId") << "NewPatient" << without(answer, "AudioId") << false;
    QTest::newRow("registration answer with numeric AppointmentId")
        << "NewPatient" << merged(answer, {{"AppointmentId", 5001}}) << false;
    QTest::newRow("registration answer without data") << "NewPatient" << without(answer, "data") << false;
    QTest::newRow("registration answer whose data lacks an id")
        << "NewPatient" << merged(answer, {{"data", without(answer.value("data").toObject(), "audioId")}}) << false;

    const QJsonObject custom = customTemplateJson();
    QTest::newRow("custom template") << "CustomTemplate" << custom << true;
    QTest::newRow("custom template without practice_name")
        << "CustomTemplate" << without(custom, "practice_name") << false;
    // id may be null and cc_pmpt absent. However, acc_id may not be null, id must be a number,
    // posteddate must be readable, and an optional prompt such as vaccine must be text or null.
    QTest::newRow("custom template with null id and no cc_pmpt")
        << "CustomTemplate" << merged(without(custom, "cc_pmpt"), {{"id", kNull}}) << true;
    QTest::newRow("custom template with null acc_id")
        << "CustomTemplate" << merged(custom, {{"acc_id", kNull}}) << false;
    QTest::newRow("custom template with id as text") << "CustomTemplate" << merged(custom, {{"id", "7"}}) << false;
    QTest::newRow("custom template with unreadable posteddate")
        << "CustomTemplate" << merged(custom, {{"posteddate", "07/03/2025"}}) << false;
    QTest::newRow("custom template with numeric vaccine")
        << "CustomTemplate" << merged(custom, {{"vaccine", 1}}) << false;

    QTest::newRow("note") << "Soap" << soapJson() << true;
    QTest::newRow("note with numeric section") << "Soap" << merged(soapJson(), {{"plan_note", 5}}) << false;
    QTest::newRow("note with list patient_name")
        << "Soap" << merged(soapJson(), {{"patient_name", QJsonArray{}}}) << false;
    // updatedate is not in the fixture, yet a value that is present must parse as a date.
    QTest::newRow("note with unreadable date") << "Soap" << merged(soapJson(), {{"updatedate", "soon"}}) << false;

    // A has switch given as text fails, even though every other key is absent.
    QTest::newRow("edit model with switch as text") << "EditTemplateModel" << QJsonObject{{"hasPlan", "true"}} << false;
}

void TestModels::requiredKeys() {
    QFETCH(QString, kind);
    QFETCH(QJsonObject, json);
    QFETCH(bool, readable);
    QCOMPARE(reads(kind, json), readable);
}

void TestModels::supportModelHistory() {
    // History messages carry sender and receiver as text, is_read and conversation_id as numbers,
    // and a blank-separated date that is read as local time.
    const QJsonObject message = parse(R"({"sender": "15", "receiver": "40", "message": "Hi", "is_read": 0,
        "conversation_id": 8, "date": "2025-03-07 14:20:00"})");
    const auto plain = SupportModel::fromJson(message);
    QVERIFY(plain);
    QCOMPARE(plain->sender, QString("15"));
    QCOMPARE(plain->conversation_id, 8);
    QCOMPARE(plain->date, QDateTime(QDate(2025, 3, 7), QTime(14, 20)));

    // A null sender or receiver falls back to sender_id or receiver_id; with both null, the
    // message fails.
    const auto fallback = SupportModel::fromJson(
        merged(message, {{"sender", kNull}, {"sender_id", "16"}, {"receiver", kNull}, {"receiver_id", "41"}}));
    QVERIFY(fallback);
    QCOMPARE(fallback->sender, QString("16"));
    QCOMPARE(fallback->receiver, QString("41"));

    QVERIFY(!SupportModel::fromJson(merged(message, {{"sender", kNull}, {"sender_id", kNull}})));
    QVERIFY(!SupportModel::fromJson(merged(message, {{"sender", 15}})));
    QVERIFY(!SupportModel::fromJson(merged(message, {{"is_read", "0"}})));
    QVERIFY(!SupportModel::fromJson(without(message, "date")));

    // Dates with Z or an offset are converted to local time, so the same instant given as Z and as
    // +02:00 compares equal.
    const auto zoned = SupportModel::fromJson(merged(message, {{"date", "2025-03-07T14:20:00Z"}}));
    QVERIFY(zoned);
    QCOMPARE(zoned->date.timeSpec(), Qt::LocalTime);
    QCOMPARE(zoned->date, QDateTime(QDate(2025, 3, 7), QTime(14, 20), Qt::UTC).toLocalTime());
    const auto offset = SupportModel::fromJson(merged(message, {{"date", "2025-03-07T16:20:00+02:00"}}));
    QVERIFY(offset);
    QCOMPARE(offset->date, zoned->date);

    const OrderedJsonObject json = plain->toOrderedJson();
    QCOMPARE(json.keys(), (QStringList{"sender", "receiver", "message", "is_read", "conversation_id", "date"}));
    // The date is written as local ISO text with milliseconds and no zone suffix.
    QCOMPARE(json.value("date").toString(), QString("2025-03-07T14:20:00.000"));
}

void TestModels::supportModelLiveMessage() {
    // Stream messages read sender_id and receiver_id directly. is_read is expected to be 1 and
    // conversation_id 0 whatever the input says, which here is 0 and 8.
    const auto live = SupportModel::fromStreamJson(parse(R"({"sender_id": "40", "receiver_id": "15",
        "message": "On it", "is_read": 0, "conversation_id": 8, "date": "2025-03-07T14:20:00"})"));
    QVERIFY(live);
    QCOMPARE(live->sender, QString("40"));
    QCOMPARE(live->is_read, 1);
    QCOMPARE(live->conversation_id, 0);
    // A stream message with only sender and no sender_id fails to read.
    QVERIFY(!SupportModel::fromStreamJson(
        parse(R"({"sender": "40", "receiver_id": "15", "message": "x", "date": "2025-03-07"})")));
}

void TestModels::groupMessagesByDateSplitsAtLocalMidnight() {
    // Builds a message with only its text and date set; the list starts out of time order.
    auto message = [](const char* text, QDateTime when) {
        SupportModel m;
        m.message = text;
        m.date = when;
        return m;
    };
    QList<SupportModel> messages{
        message("late", QDateTime(QDate(2025, 3, 7), QTime(23, 59))),
        message("next day", QDateTime(QDate(2025, 3, 8), QTime(0, 1))),
        message("morning", QDateTime(QDate(2025, 3, 7), QTime(10, 0))),
        message("new year", QDateTime(QDate(2024, 12, 31), QTime(9, 0))),
    };
    // Days are labelled as short month, two-digit day and year, and they come oldest first. Inside
    // a day, messages are sorted by time, so 10:00 comes before 23:59. One minute past midnight
    // already starts the next day.
    const MessagesByDate days = groupMessagesByDate(messages);
    QCOMPARE(days.size(), 3);
    QCOMPARE(days[0].first, QString("Dec 31, 2024"));
    QCOMPARE(days[1].first, QString("Mar 07, 2025"));
    QCOMPARE(days[2].first, QString("Mar 08, 2025"));
    QCOMPARE(days[1].second.size(), 2);
    QCOMPARE(days[1].second[0].message, QString("morning"));
    QCOMPARE(days[1].second[1].message, QString("late"));
    // The caller's list is sorted as a side effect.
    QCOMPARE(messages.first().message, QString("new year"));
    QCOMPARE(messages.last().message, QString("next day"));
}

// Only a numeric ticket_status maps to a label: 1 is Pending, 2 Inprogress, 3 Closed. The same
// digits as text, or no status at all, give Closed.
void TestModels::ticketStatus_data() {
    QTest::addColumn<QJsonValue>("status");
    QTest::addColumn<QString>("label");
    QTest::newRow("1") << QJsonValue(1) << "Pending";
    QTest::newRow("2") << QJsonValue(2) << "Inprogress";
    QTest::newRow("3") << QJsonValue(3) << "Closed";
    QTest::newRow("text 1") << QJsonValue("1") << "Closed";
    QTest::newRow("text 2") << QJsonValue("2") << "Closed";
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "Closed";
}

void TestModels::ticketStatus() {
    QFETCH(QJsonValue, status);
    QFETCH(QString, label);
    QJsonObject json = parse(R"({"ticket_id": 55, "user_name": "Ann", "user_email": "a@b.c", "isread": 0,
        "user_role": "provider", "issue_description": "Audio lost", "ticket_statusname": "Open",
        "posteddate": "03/07/25 02:20 PM", "postedtime": "02:20 PM", "isReply": 0})");
    // An Undefined row leaves ticket_status out of the object.
    if (!status.isUndefined())
        json.insert("ticket_status", status);
    const auto ticket = Ticket::fromJson(json);
    QVERIFY(ticket);
    QCOMPARE(ticket->ticket_status, label);
    // The written JSON carries the label, not the number.
    QCOMPARE(ticket->toJson().value("ticket_status").toString(), label);
}

void TestModels::ticketFields() {
    const QJsonObject json = parse(R"({"ticket_id": 55, "user_name": "Ann", "user_email": "a@b.c", "isread": 0,
        "user_role": "provider", "issue_description": "Audio lost", "ticket_status": 1, "ticket_statusname": "Open",
        "attachment_path": "uploads/a.png", "posteddate": "03/07/25 02:20 PM", "postedtime": "02:20 PM",
        "isReply": 1})");
    // ticket_id and isread arrive as numbers and are kept as text. Missing support_type and
    // priority_type read as empty text, and a missing attachment_file stays unset.
    const auto ticket = Ticket::fromJson(json);
    QVERIFY(ticket);
    QCOMPARE(ticket->ticket_id, QString("55"));
    QCOMPARE(ticket->isread, QString("0"));
    QCOMPARE(ticket->support_type, QString(""));
    QCOMPARE(ticket->priority_type, QString(""));
    QVERIFY(!ticket->attachment_file);
    QCOMPARE(*ticket->attachment_path, QString("uploads/a.png"));
    // posteddate is month/day/two-digit year with a 12-hour time, and it is read as a full local
    // date-time.
    QCOMPARE(ticket->posteddate, QDateTime(QDate(2025, 3, 7), QTime(14, 20)));
    QCOMPARE(ticket->isReply, 1);
    QCOMPARE(ticket->toOrderedJson().keys(),
             (QStringList{"ticket_id", "user_name", "user_email", "isread", "user_role", "support_type",
                          "priority_type", "issue_description", "attachment_file", "attachment_path", "ticket_status",
                          "ticket_statusname", "posteddate", "postedtime", "isReply"}));
    QCOMPARE(ticket->toJson().value("isReply"), QJsonValue(1));

    // A four-digit year with a lower-case marker is also accepted, but the ISO form is not.
    // posteddate, postedtime and user_name are all required.
    QVERIFY(Ticket::fromJson(merged(json, {{"posteddate", "12/31/2024 11:59 pm"}})));
    QVERIFY(!Ticket::fromJson(without(json, "posteddate")));
    QVERIFY(!Ticket::fromJson(merged(json, {{"posteddate", "2025-03-07 14:20:00"}})));
    QVERIFY(!Ticket::fromJson(merged(json, {{"support_type", 3}})));
    QVERIFY(!Ticket::fromJson(without(json, "user_name")));
    // isReply must be a number; the text "0" fails.
    QVERIFY(!Ticket::fromJson(merged(json, {{"isReply", "0"}})));
    QVERIFY(!Ticket::fromJson(without(json, "postedtime")));
}

void TestModels::issueCategoryWritesPlainIssueList() {
    const auto category = IssueCategoryModel::fromJson(
        parse(R"({"category": "Billing", "issues": [{"support_type": "Invoice"}, {"support_type": "Refund"}]})"));
    QVERIFY(category);
    // The objects in issues are flattened to their support_type texts and written back as a plain
    // list of texts.
    QCOMPARE(category->issues, (QStringList{"Invoice", "Refund"}));
    QCOMPARE(category->toOrderedJson().toJsonText(),
             QByteArray(R"({"category":"Billing","issues":["Invoice","Refund"]})"));

    const auto feedback = FeedbackModel::fromJson(parse(R"({"id": 31, "txt_content": "Great", "date": "03/07/2025"})"));
    QVERIFY(feedback);
    // A numeric feedback id is kept as text.
    QCOMPARE(feedback->id, QString("31"));
    QCOMPARE(feedback->toOrderedJson().keys(), (QStringList{"id", "txt_content", "date"}));
}

void TestModels::customTemplateToEditModel() {
    // An empty prompt turns its switch off and leaves the text empty, while a non-empty prompt
    // turns the switch on and copies the text. Field names differ from keys: medications comes
    // from curmed, refill from medd_refill and evaluationCode from eval_mgmtcode.
    const auto custom = CustomTemplate::fromJson(
        merged(customTemplateJson(), {{"plan_pmpt", ""}, {"assmt_pmpt", "Assess"}, {"medd_refill", "Refill x"}}));
    QVERIFY(custom);
    const EditTemplateModel model = custom->toEditModel();
    QCOMPARE(model.txtTempName, QString("template_name text"));
    // The numeric id 7 becomes the text "7" in the edit model.
    QCOMPARE(*model.id, QString("7"));
    QVERIFY(!model.hasPlan);
    QCOMPARE(model.plan, QString(""));
    QVERIFY(model.hasAssessment);
    QCOMPARE(model.assessment, QString("Assess"));
    QVERIFY(model.hasRefill);
    QCOMPARE(model.refill, QString("Refill x"));
    QCOMPARE(model.medications, QString("curmed text"));
    QCOMPARE(model.evaluationCode, QString("eval_mgmtcode text"));
    QCOMPARE(model.visitSummary, QString("visit_summary text"));
    QCOMPARE(model.surgicalHospitalHistory, QString("surg_hoshis text"));

    // A template with a null id gives an edit model with no id.
    const auto unsaved = CustomTemplate::fromJson(merged(customTemplateJson(), {{"id", kNull}}));
    QVERIFY(unsaved);
    QVERIFY(!unsaved->toEditModel().id);
}

void TestModels::customTemplateDetails() {
    const auto custom = CustomTemplate::fromJson(customTemplateJson());
    QVERIFY(custom);
    // toDetails gives labelled rows in this fixed order, starting with practice, provider and
    // appointment type. The value checks show which key feeds a row: index 18, Refill, comes from
    // medd_refill, and index 27, Patient Instruction, from patientIns.
    const QList<TemplateDetail> rows = custom->toDetails();
    QStringList names;
    for (const TemplateDetail& row : rows)
        names.append(row.name);
    QCOMPARE(names, (QStringList{"Practice",
                                 "Provider",
                                 "Appointment Type",
                                 "Visit Summary",
                                 "Allergies",
                                 "Current Medications",
                                 "Past Medical History",
                                 "Surgical and Hospitalization History",
                                 "Social History",
                                 "Family History",
                                 "Subjective",
                                 "Review of System",
                                 "Vitals",
                                 "Physical Examination",
                                 "Procedure",
                                 "Tests",
                                 "Objective",
                                 "Rx",
                                 "Refill",
                                 "Orders",
                                 "Follow Up",
                                 "Medication Usage",
                                 "Life Style Changes",
                                 "Plan",
                                 "Evaluation and Management Code",
                                 "ICD 10 Codes",
                                 "CPT Codes",
                                 "Patient Instruction"}));
    QCOMPARE(rows[0].value, QString("practice_name text"));
    QCOMPARE(rows[2].value, QString("appoint_typename text"));
    QCOMPARE(rows[18].value, QString("medd_refill text"));
    QCOMPARE(rows[27].value, QString("patientIns text"));
}

void TestModels::editTemplateModelNewTemplateBody() {
    EditTemplateModel model;
    model.txtTempName = "Knee";
    model.hasRefill = true;
    model.refill = "Refill 30 days";
    // A new template writes 56 keys: txtTempName, id, and 27 switch-and-text pairs. A fresh model
    // has a null id, false switches and empty texts.
    const QByteArray text = model.toOrderedJson().toJsonText();
    const QStringList keys = keysOfText(text);
    QCOMPARE(keys.size(), 56);
    QCOMPARE(keys.mid(0, 6),
             (QStringList{"txtTempName", "id", "hasAllergies", "allergies", "hasMedications", "medications"}));
    QCOMPARE(keys.mid(50), (QStringList{"hasEvaluationCode", "evaluationCode", "hasMedicalCodes", "medicalCodes",
                                        "hasVisitSummary", "visitSummary"}));
    QVERIFY(text.startsWith(R"({"txtTempName":"Knee","id":null,"hasAllergies":false,"allergies":"")"));
    QVERIFY(text.contains(R"("hasRefill":true,"refill":"Refill 30 days")"));

    const QJsonObject body = parse(text);
    // Every key starting with has must be a JSON boolean, and counting them confirms the 27 pairs.
    int switches = 0;
    for (const QString& key : keys) {
        if (key.startsWith("has")) {
            QVERIFY2(body.value(key).isBool(), qPrintable(key));
            ++switches;
        }
    }
    QCOMPARE(switches, 27);

    // Once set, id is written as text.
    model.id = "7";
    QCOMPARE(model.toJson().value("id"), QJsonValue("7"));
}

void TestModels::editTemplateModelFromEmptyTemplate() {
    EditTemplateModel empty;
    // The empty model survives a toJson and fromJson trip byte for byte and keeps no id.
    const auto read = EditTemplateModel::fromJson(empty.toJson());
    QVERIFY(read);
    QCOMPARE(read->toOrderedJson().toJsonText(), empty.toOrderedJson().toJsonText());
    QVERIFY(!read->id);

    const auto filled =
        EditTemplateModel::fromJson({{"txtTempName", "Knee"}, {"id", "4"}, {"hasPlan", true}, {"plan", "Rest"}});
    QVERIFY(filled);
    QCOMPARE(*filled->id, QString("4"));
    QVERIFY(filled->hasPlan);
    QCOMPARE(filled->plan, QString("Rest"));
    QVERIFY(!filled->hasVitals);
}

void TestModels::soapReading() {
    // A numeric id and appointment_id become text. The blank-separated date is read as a local
    // date-time, and a missing postdate stays unset.
    const auto soap = Soap::fromJson(soapJson());
    QVERIFY(soap);
    QCOMPARE(soap->id, QString("9"));
    QCOMPARE(soap->appointment_id, QString("5001"));
    QCOMPARE(*soap->date, QDateTime(QDate(2025, 3, 7), QTime(14, 20)));
    QVERIFY(!soap->postdate);
    QCOMPARE(*soap->plan_note, QString("<p>P</p>"));
    // Only the medical coding section is reduced to plain text.
    QCOMPARE(*soap->medcode_note, QString("99213 & Z00.00"));
    QCOMPARE(*soap->patient_name, QString("Ann O&#039;Neil"));

    // A numeric medical coding value becomes its digits as text, and a null one leaves
    // medcode_note unset.
    const auto numericCodes = Soap::fromJson(merged(soapJson(), {{"medcode_note", 99213}}));
    QVERIFY(numericCodes);
    QCOMPARE(*numericCodes->medcode_note, QString("99213"));
    QVERIFY(!Soap::fromJson(merged(soapJson(), {{"medcode_note", kNull}}))->medcode_note);
}

void TestModels::soapMedicalCodingIsPlainText_data() {
    // Each row feeds medcode_note some HTML and gives the plain text expected after reading: tags
    // removed even across lines, entities decoded, and blanks trimmed.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    QTest::newRow("tags across lines") << "<p\nclass=\"a\">Code</p>\n"
                                       << "Code";
    QTest::newRow("named entities") << "&lt;b&gt; &quot;x&quot; &apos;y&#39; 5&deg; &euro;1 &copy; &reg;"
                                    << QString::fromUtf8("<b> \"x\" 'y' 5\u00b0 \u20ac1 \u00a9 \u00ae");
    // Tags are removed before entities are decoded, so an encoded tag ends up as visible text.
    QTest::newRow("encoded tag stays visible") << "&lt;p&gt;text&lt;/p&gt;"
                                               << "<p>text</p>";
    // &amp;lt; becomes < rather than &lt;, so decoding goes past a single level.
    QTest::newRow("doubly encoded less-than becomes plain") << "&amp;lt;"
                                                            << "<";
    QTest::newRow("numeric entities around tags") << "<b>&#44;</b><i>&#x41;</i>"
                                                  << ",A";
    // A numeric entity beyond the highest Unicode code point, or one written with an upper-case X,
    // is left as written.
    QTest::newRow("code beyond unicode stays") << "a&#1114112;b"
                                               << "a&#1114112;b";
    QTest::newRow("upper-case X is not hexadecimal") << "&#X41;"
                                                     << "&#X41;";
    // &nbsp; turns into a blank, which the final trim removes.
    QTest::newRow("non-breaking blank and trimming") << "  &nbsp;x&nbsp; "
                                                     << "x";
}

void TestModels::soapMedicalCodingIsPlainText() {
    QFETCH(QString, html);
    QFETCH(QString, plain);
    const auto soap = Soap::fromJson(merged(soapJson(), {{"medcode_note", html}}));
    QVERIFY(soap);
    QCOMPARE(*soap->medcode_note, plain);
}

void TestModels::soapTitleList() {
    const auto soap = Soap::fromJson(soapJson());
    QVERIFY(soap);
    const QStringList all{"Visit Summary",  "Subjective",         "ROS", "Objective", "Assessment", "Plan",
                          "Medical Coding", "Patient Instruction"};
    // All eight titles appear for record. Lower-case dictate drops Patient Instruction, while
    // Dictate with a capital is treated like record, so this type match is case sensitive.
    QCOMPARE(soap->getTitleList("record"), all);
    QCOMPARE(soap->getTitleList("dictate"), all.mid(0, 7));
    QCOMPARE(soap->getTitleList("Dictate"), all);

    // A section whose note is empty or null is left out of the title list.
    const auto partial = Soap::fromJson(merged(soapJson(), {{"ros_note", ""}, {"plan_note", kNull}}));
    QVERIFY(partial);
    QCOMPARE(partial->getTitleList("record"), (QStringList{"Visit Summary", "Subjective", "Objective", "Assessment",
                                                           "Medical Coding", "Patient Instruction"}));
}

void TestModels::soapSelections() {
    const auto soap = Soap::fromJson(soapJson());
    QVERIFY(soap);
    // Copied text follows section order rather than the order requested. Each section is written
    // as its title, a colon and a blank, two newlines, the content, then two more newlines.
    QCOMPARE(soap->toCopySelectedSoap({"Plan", "Subjective"}),
             QString("Subjective: \n\n<p>S</p>\n\nPlan: \n\n<p>P</p>\n\n"));
    // No selection, or only unknown names, gives an empty string.
    QCOMPARE(soap->toCopySelectedSoap({}), QString());
    QCOMPARE(soap->toCopySelectedSoap({"Transcript"}), QString());

    // getAsList also uses section order, and its medical coding content is the plain text produced
    // when the note was read.
    const QList<SoapSection> sections = soap->getAsList({"Medical Coding", "Visit Summary"});
    QCOMPARE(sections.size(), 2);
    QCOMPARE(sections[0].name, QString("Visit Summary"));
    QCOMPARE(sections[0].content, QString("<p>VS</p>\n\n"));
    QCOMPARE(sections[1].name, QString("Medical Coding"));
    QCOMPARE(sections[1].content, QString("99213 & Z00.00\n\n"));
}

void TestModels::recordsTravelInQVariant() {
    // Route arguments and list item data carry these records.
    const auto soap = Soap::fromJson(soapJson());
    // QVariant::fromValue and value<T> need these types known to Qt's metatype system. A record
    // nested in a QVariantList must come back out intact.
    const QVariant list = QVariantList{QString("Ann Lee"), QVariant::fromValue(*soap), QStringList{"Plan"}};
    QCOMPARE(list.toList().at(1).value<Soap>().id, QString("9"));

    // PausedData is filled positionally, and its third value is audioId.
    const PausedData paused{"77", "5001", "900"};
    QCOMPARE(QVariant::fromValue(paused).value<PausedData>().audioId, QString("900"));
    const auto appointment = AppointmentDetails::fromJson(appointmentRow());
    QCOMPARE(QVariant::fromValue(*appointment).value<AppointmentDetails>().audioId, std::optional<QString>("900"));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestModels)
#include "test_models.moc"
