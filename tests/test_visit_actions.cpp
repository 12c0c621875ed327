/*
 * Tests the two creating calls of ApiServices, createDirectAppointment and addUnknownPerson,
 * against the fixture's server. It checks the JSON body's keys and their order, the headers, how
 * each kind of answer maps to an accepted or empty result, and that a request whose answer was
 * lost is sent only once. A small QTcpServer that answers an https URL with plain HTTP checks that
 * DioServices sends a request again only when it is marked repeatable. The last case builds an
 * UploadDirectAppointment from a listed row and checks its date-time and file name. Most tests run
 * a call through runTask and then read back what the server recorded.
 */
#include "home_services_fixture.h"
#include "run_task.h"

#include "Models/appointment_details.h"
#include "Models/direct_appointment.h"
#include "Models/new_patient.h"
#include "Models/upload_audio_model.h"
#include "Models/upload_direct_appointment.h"
#include "Services/api_services.h"
#include "Services/dio_services.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// QTest columns and QFETCH only carry registered meta types, so both types must be declared before
// the data rows can hold them.
Q_DECLARE_METATYPE(StandInFault)
Q_DECLARE_METATYPE(StandInVisits::Registration)

using test_support::HomeServicesFixture;
using test_support::runTask;

namespace {

// The action names that the server's countFor, setFault and lastRequestFor are keyed by: one
// creates an appointment, the other registers a recording.
const QString kCreate = QStringLiteral("addDirectVisitMobile");
const QString kRegister = QStringLiteral("addUnknownAppAudioContent");

// PatientId, PatientTempId, AppointmentId and AppointmentTypeId are left unset, and the first test
// expects them to go out as empty strings. ApptTime is "9:5", not zero padded, and it must reach
// the server exactly as given.
DirectAppointment sampleAppointment() {
    DirectAppointment a;
    a.PatientName = QStringLiteral("Grace Hopper");
    a.ApptReason = QStringLiteral("Chest pain");
    a.ApptTemplateTxt = QStringLiteral("Default Template");
    a.ApptTemplateId = QStringLiteral("128");
    a.ApptDate = QStringLiteral("2025-03-12");
    a.ApptTime = QStringLiteral("9:5");
    a.AppointmentType = QStringLiteral("New Patient");
    a.age = QStringLiteral("0");
    a.genderTxt = QStringLiteral("Female");
    return a;
}

// An empty result from runTask counts as not accepted, the same as an answer of false.
bool create(const DirectAppointment& appointment) {
    const std::optional<bool> answer = runTask(getIt<ApiServices>().createDirectAppointment(appointment));
    return answer.value_or(false);
}

// runTask wraps the task's own optional, so the answer has two layers. An empty outer or inner
// layer both become nullopt here.
std::optional<PatientData> registerRecording(const QString& kind) {
    const auto answer = runTask(getIt<ApiServices>().addUnknownPerson(kind));
    return answer ? *answer : std::nullopt;
}

// A linear scan that compares patient_name exactly. With duplicate names the first row wins, and
// nullopt means no row matched.
std::optional<QJsonObject> rowWithName(const QJsonArray& rows, const QString& name) {
    for (const QJsonValue& row : rows)
        if (row.toObject().value(QLatin1StringView("patient_name")).toString() == name)
            return row.toObject();
    return std::nullopt;
}

// A fault that makes the server answer 200 with a body that is not JSON, as the "a 200 that is not
// JSON" rows use it.
StandInFault malformed() {
    StandInFault fault;
    fault.malformedJson = true;
    return fault;
}

// Takes connections and answers each with bytes that are no TLS, so that every handshake fails before a
// byte of the request can have gone out: the one failure a repeatable POST is sent again after.
class NotTls : public QTcpServer {
public:
    // The loop drains every pending connection, because one newConnection signal can cover more
    // than one. The plain HTTP 400 is no TLS record, so the client's handshake fails. Each socket
    // is deleted once it has disconnected.
    NotTls() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++connections;
                socket->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // The number of connections accepted: 2 when one resend happened, 1 when there was none.
    int connections = 0;
};

} // namespace

class TestVisitActions : public QObject {
    Q_OBJECT

private slots:
    // After the key order, empty ids and headers, the server's day list is read back. The sent
    // "9:5" on 2025-03-12 shows as start_time "09:05 AM" and appDate "03/12/2025", and audioType
    // is still null.
    void createSendsTheThirteenKeysInOrder() {
        HomeServicesFixture f;
        QVERIFY(create(sampleAppointment()));
        QCOMPARE(f.server().countFor(kCreate), 1);
        const StandInRequest sent = *f.server().lastRequestFor(kCreate);
        QCOMPARE(sent.jsonKeysInOrder(),
                 (QStringList{"PatientId", "PatientName", "PatientTempId", "AppointmentId", "ApptReason",
                              "ApptTemplateTxt", "ApptTemplateId", "ApptDate", "ApptTime", "AppointmentType",
                              "AppointmentTypeId", "age", "genderTxt"}));
        const QJsonObject body = sent.json.toObject();
        // The ids the sample leaves unset travel as empty strings, not as null and not left out.
        for (const char* key : {"PatientId", "PatientTempId", "AppointmentId", "AppointmentTypeId"})
            QCOMPARE(body.value(QLatin1StringView(key)), QJsonValue(QString()));
        QCOMPARE(body.value("ApptTime").toString(), QStringLiteral("9:5"));
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer ") + HomeServicesFixture::kToken);
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));

        // The server keeps it: the list of that day has it, as a visit with nothing recorded yet.
        const std::optional<QJsonObject> row = rowWithName(f.home().appointments(), QStringLiteral("Grace Hopper"));
        QVERIFY(row);
        QCOMPARE(row->value("start_time").toString(), QStringLiteral("09:05 AM"));
        QCOMPARE(row->value("appDate").toString(), QStringLiteral("03/12/2025"));
        QVERIFY(row->value("audioType").isNull());
    }

    // ApptReason is optional. Once reset it goes out as JSON null, unlike the unset ids, which go
    // out as "".
    void emptyReasonTravelsAsNull() {
        HomeServicesFixture f;
        DirectAppointment a = sampleAppointment();
        a.ApptReason.reset();
        QVERIFY(create(a));
        QVERIFY(f.lastBody(kCreate).value("ApptReason").isNull());
    }

    // Only an HTTP 200 can be accepted. Within a 200, only the status "error" refuses, so
    // "pending" and a body that is not JSON both count as accepted. HTTP 500 and a dropped
    // connection refuse.
    void createAnswers_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<StandInFault>("fault");
        QTest::addColumn<bool>("accepted");

        const StandInFault none;
        QTest::newRow("success") << "success" << none << true;
        QTest::newRow("a 200 whose status is not success") << "pending" << none << true;
        QTest::newRow("a 200 that is not JSON") << "success" << malformed() << true;
        QTest::newRow("a 200 that says error") << "error" << none << false;
        QTest::newRow("HTTP 500") << "success" << StandInFault::withStatus(500) << false;
        QTest::newRow("dropped") << "success" << StandInFault::dropped() << false;
    }

    // setCreationStatus picks the status the server puts in its answer, and setFault overrides how
    // that answer travels. The two combine into each data row's case.
    void createAnswers() {
        QFETCH(QString, status);
        QFETCH(StandInFault, fault);
        QFETCH(bool, accepted);
        HomeServicesFixture f;
        f.visits().setCreationStatus(status);
        f.server().setFault(kCreate, fault);
        QCOMPARE(create(sampleAppointment()), accepted);
        // The form's controller reports the outcome; the action itself shows nothing.
        QCOMPARE(f.protocol().messages().all(), QStringList());
    }

    // Each kind is sent unchanged as txtAudioType.
    void registrationSendsKindAndLocalTime_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("picked file") << "upload";
        QTest::newRow("dictation") << "Dictate";
        QTest::newRow("conversation") << "Record";
    }

    // nextNumber, read before the call, predicts the ids the server hands out. For example, 7
    // gives appointment_id "7", patient_id "P7" and audioId "A7". generalProviderId comes back as
    // the text "null". usrSysTime is the local clock as HH:mm. The last check shows that
    // registration also adds an appointment the home list can find by its id.
    void registrationSendsKindAndLocalTime() {
        QFETCH(QString, kind);
        HomeServicesFixture f;
        const int number = f.visits().nextNumber();
        const std::optional<PatientData> ids = registerRecording(kind);
        QVERIFY(ids);
        QCOMPARE(ids->appointment_id, QString::number(number));
        QCOMPARE(ids->patient_id, QStringLiteral("P%1").arg(number));
        QCOMPARE(ids->audioId, QStringLiteral("A%1").arg(number));
        QCOMPARE(ids->generalProviderId, QStringLiteral("null"));

        const StandInRequest sent = *f.server().lastRequestFor(kRegister);
        QCOMPARE(sent.jsonKeysInOrder(), (QStringList{"txtAudioType", "usrSysTime"}));
        QCOMPARE(sent.json.toObject().value("txtAudioType").toString(), kind);
        QCOMPARE(sent.json.toObject().value("usrSysTime").toString(), Clock::now().toString(QStringLiteral("HH:mm")));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer ") + HomeServicesFixture::kToken);
        QVERIFY(f.home().appointment(ids->appointment_id));
    }

    // Only refusals show something. The server's own message is shown when there is one, otherwise
    // "Something Went Wrong !". A success that lacks ids or has empty ids, a body that is not
    // JSON, and HTTP 500 all give an empty result and show nothing.
    void failedRegistrationGivesNothing_data() {
        QTest::addColumn<StandInVisits::Registration>("registration");
        QTest::addColumn<StandInFault>("fault");
        QTest::addColumn<QStringList>("shown");

        using R = StandInVisits::Registration;
        const StandInFault none;
        QTest::newRow("refused with a message")
            << R::Refused << none << QStringList{QString::fromLatin1(StandInVisits::kRefusalMessage)};
        QTest::newRow("refused without a message")
            << R::RefusedWithoutMessage << none << QStringList{QStringLiteral("Something Went Wrong !")};
        QTest::newRow("success without the top-level ids") << R::WithoutIds << none << QStringList();
        QTest::newRow("success with empty ids") << R::EmptyIds << none << QStringList();
        QTest::newRow("a 200 that is not JSON") << R::Created << malformed() << QStringList();
        QTest::newRow("HTTP 500") << R::Created << StandInFault::withStatus(500) << QStringList();
    }

    void failedRegistrationGivesNothing() {
        QFETCH(StandInVisits::Registration, registration);
        QFETCH(StandInFault, fault);
        QFETCH(QStringList, shown);
        HomeServicesFixture f;
        f.visits().setRegistration(registration);
        f.server().setFault(kRegister, fault);
        QVERIFY(!registerRecording(QStringLiteral("Record")));
        QCOMPARE(f.protocol().messages().refusals, shown);
        // One request only: a failed registration is not tried again.
        QCOMPARE(f.server().countFor(kRegister), 1);
    }

    // The server may have stored a creating request whose answer was lost: it is never sent again.
    void lostAnswerIsNotRepeated_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("new appointment") << kCreate;
        QTest::newRow("registration") << kRegister;
    }

    // The fault lets the server keep the request but loses its answer, so the call fails while the
    // row count still grows by one.
    void lostAnswerIsNotRepeated() {
        QFETCH(QString, action);
        HomeServicesFixture f;
        f.server().setFault(action, StandInFault::dropped(1));
        // Counted before the call, so that exactly one stored row can be proved afterwards.
        const int rowsBefore = f.home().appointments().size();
        if (action == kCreate)
            QVERIFY(!create(sampleAppointment()));
        else
            QVERIFY(!registerRecording(QStringLiteral("Record")));
        QCOMPARE(f.server().countFor(action), 1);
        // The stand-in did store it, as a real server may have: one row, not two.
        QCOMPARE(f.home().appointments().size(), rowsBefore + 1);
        QVERIFY(f.protocol().messages().all().isEmpty());
    }

    void onlyRepeatableRequestsAreSentAgain_data() {
        QTest::addColumn<bool>("repeatable");
        QTest::addColumn<int>("connections");
        QTest::newRow("repeatable") << true << 2;
        QTest::newRow("sent once") << false << 1;
    }

    // The handshake fails before any request byte leaves, so the error is marked neverSent. That
    // is the case in which a repeatable POST is sent again, which gives 2 connections, and a
    // non-repeatable one is not, which gives 1.
    void onlyRepeatableRequestsAreSentAgain() {
        QFETCH(bool, repeatable);
        QFETCH(int, connections);
        HomeServicesFixture f;
        NotTls server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // The fixture's base URL is kept, and only the scheme and port change, so that the request
        // reaches NotTls over https.
        QUrl url = f.server().baseUrl();
        url.setScheme(QStringLiteral("https"));
        url.setPort(server.serverPort());
        RequestOptions options;
        options.repeatable = repeatable;
        const auto outcome = runTask(getIt<DioServices>().postMethod(url, QByteArray("{}"), options));
        QVERIFY(outcome);
        QVERIFY(!outcome->ok());
        QVERIFY(outcome->error().neverSent);
        QCOMPARE(server.connections, connections);
    }

    // The row's day is 2025-03-11. "02:45 PM" is read together with that day, giving 14:45 on the
    // 11th. A null or unreadable start time gives the given now, 10:30:15 on the 12th. The last
    // row also nulls audioId.
    void listedAppointmentUpload_data() {
        QTest::addColumn<QJsonValue>("startTime");
        QTest::addColumn<QJsonValue>("audioId");
        QTest::addColumn<QDateTime>("expected");

        const QDateTime now(QDate(2025, 3, 12), QTime(10, 30, 15));
        QTest::newRow("day and start time read together")
            << QJsonValue(QStringLiteral("02:45 PM")) << QJsonValue(QStringLiteral("905"))
            << QDateTime(QDate(2025, 3, 11), QTime(14, 45));
        QTest::newRow("no start time: the present moment")
            << QJsonValue(QJsonValue::Null) << QJsonValue(QStringLiteral("905")) << now;
        QTest::newRow("unreadable start time: the present moment")
            << QJsonValue(QStringLiteral("quarter past")) << QJsonValue(QJsonValue::Null) << now;
    }

    // txtFileName is now as yyyy_MM_dd_HH_mm_ss, then the appointment id, then the patient id,
    // then ".mp3". Here that is 2025_03_12_10_30_15 + 105 + p105 + .mp3, although the recording is
    // rec.m4a. A null audioId gives an empty string.
    void listedAppointmentUpload() {
        QFETCH(QJsonValue, startTime);
        QFETCH(QJsonValue, audioId);
        QFETCH(QDateTime, expected);
        QJsonObject row = StandInHome::sampleRow(QStringLiteral("105"), QDate(2025, 3, 11));
        row.insert(QStringLiteral("start_time"), startTime);
        row.insert(QStringLiteral("audioId"), audioId);
        const std::optional<AppointmentDetails> appointment = AppointmentDetails::fromJson(row);
        QVERIFY(appointment);

        const QDateTime now(QDate(2025, 3, 12), QTime(10, 30, 15));
        const UploadDirectAppointment upload = UploadDirectAppointment::forAppointment(
            *appointment, now, QStringLiteral("rec.m4a"), QStringLiteral("2 mb"), QStringLiteral("00:01:05"),
            QStringLiteral("Record"), true);
        QCOMPARE(upload.apptDateTime, expected);
        QCOMPARE(upload.txtFileName, QStringLiteral("2025_03_12_10_30_15_105p105.mp3"));
        QCOMPARE(upload.appointmentId, QStringLiteral("105"));
        QCOMPARE(upload.patientId, QStringLiteral("p105"));
        QCOMPARE(upload.audioId, audioId.isNull() ? QString() : QStringLiteral("905"));
        QCOMPARE(upload.recordedPath, QStringLiteral("rec.m4a"));
        QVERIFY(upload.audioCompleted);
    }
};

QTEST_MAIN(TestVisitActions)
#include "test_visit_actions.moc"
