/*
 * Drives the app's network layer against a local server owned by ProtocolFixture. Each test builds
 * a fixture, registers actions, static files or failure settings on its server, and sends through
 * ApiServices, HttpServices or DioServices with runTask. It then compares what the server recorded
 * with what the caller got back. Data-driven tests pair a `_data` slot, which fills QTest columns,
 * with a slot that QFETCHes them, so every row gets a fresh fixture. CapturedLog swaps Qt's
 * message handler for its lifetime so a test can search every line the code logged.
 */
#include "protocol_fixture.h"
#include "run_task.h"

#include "Models/ordered_json.h"
#include "Models/user_info.h"
#include "Services/api_services.h"
#include "Services/build_config.h"
#include "Services/dio_services.h"
#include "Services/http_services.h"
#include "Services/service_registry.h"
#include "Services/tls_trust.h"
#include "Services/url_genrator.h"
#include "Utils/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Registers StandInFault with Qt's meta-type system, which QTest::addColumn and QFETCH need before
// the type can be a test-data column.
Q_DECLARE_METATYPE(StandInFault)

using test_support::ProtocolFixture;
using test_support::runTask;

namespace {

// Action and module used by most tests; the server answers only the pair it was registered under,
// so requests must name the same two values.
const QString kAction = QStringLiteral("getSample");
const QString kModule = QStringLiteral("ParlixNotes");

// Request shapes that send() can build; test rows store them as int and cast back.
enum class Kind { JsonPost, BarePost, Get, Multipart };

// Handler for addAction that ignores the request and returns a success reply with a one-element
// array, for tests where only delivery matters.
StandInReply sampleSuccess(const StandInRequest&) {
    return StandInReply::success(QJsonArray{QStringLiteral("one")});
}

// A plain function: GCC 12 rejects braced lists inside co_await expressions.
QCoro::Task<std::optional<ApiAnswer>> send(Kind kind, ApiRequest request) {
    // No co_await or co_return here, so send() is a plain function handing back the service's
    // task. Multipart uploads one text field a=1, Get switches the verb, BarePost sends no body,
    // and JsonPost leaves the switch to gain a body.
    switch (kind) {
    case Kind::Multipart: {
        QList<MultipartText> fields;
        fields.append(MultipartText{QStringLiteral("a"), QStringLiteral("1")});
        return getIt<ApiServices>().upload(std::move(request), std::move(fields));
    }
    case Kind::Get:
        request.verb = ApiRequest::Verb::Get;
        return getIt<ApiServices>().call(std::move(request));
    case Kind::BarePost:
        return getIt<ApiServices>().call(std::move(request));
    case Kind::JsonPost:
        break;
    }
    // The JSON body holds the single field accId, taken from URLGenrator::accId.
    request.withBody(OrderedJsonObject().insert(QStringLiteral("accId"), URLGenrator::accId));
    return getIt<ApiServices>().call(std::move(request));
}

// Every message Qt would print while it lives, developer lines included.
class CapturedLog {
public:
    // The dev debug rule is switched on first so developer lines are emitted at all. s_lines is
    // pointed at this list before the handler goes in, so the first captured message already has
    // somewhere to go. The earlier handler is kept for the destructor.
    CapturedLog() {
        QLoggingCategory::setFilterRules(QStringLiteral("notewise.dev.debug=true"));
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&CapturedLog::capture);
    }
    // Steps run in reverse order: the earlier handler comes back before s_lines is cleared, so
    // capture never writes into a list being destroyed. Empty filter rules switch the dev rule off
    // again. Because s_lines is static, only one CapturedLog may live at a time.
    ~CapturedLog() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    // Copying or moving would leave s_lines pointing at the original object's list.
    Q_DISABLE_COPY_MOVE(CapturedLog)

    QString text() const { return m_lines.join(QLatin1Char('\n')); }

private:
    // Keeps only the message text and drops type and context. Captured lines are not passed on to
    // the earlier handler, so while a CapturedLog lives nothing is printed.
    static void capture(QtMsgType, const QMessageLogContext&, const QString& line) {
        if (s_lines)
            s_lines->append(line);
    }

    // Static because a QtMessageHandler is a plain function pointer and cannot reach an instance;
    // inline lets it be defined in the class.
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

QByteArray bytesOfSize(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xff);
    return bytes;
}

// Aborts the whole run with qFatal if the file cannot be opened or is written short, so callers
// never receive a path to a partial file. Returns folder + "/" + name.
QString writeFile(const QString& folder, const QString& name, const QByteArray& content) {
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

// Every slot builds its own ProtocolFixture as a local, so the server and settings it uses are
// destroyed when the slot or row returns.
class TestProtocol : public QObject {
    Q_OBJECT

private slots:
    // Expected query strings are "actionVal=<action>&moduleVal=<module>". The Api form ends the
    // path in one slash and ApiDoubleSlash in two.
    void addressesReachTheServerAsWritten_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");

        const QString single = QStringLiteral("/NotewiseAiNotes/api/");
        const QString twice = QStringLiteral("/NotewiseAiNotes/api//");
        // The StandInPath values are stored as int because the column is declared int.
        const int api = static_cast<int>(StandInPath::Api);
        const int doubled = static_cast<int>(StandInPath::ApiDoubleSlash);
        QTest::newRow("profile: standard form")
            << "getUserBasicInfo"
            << "ParlixNotes" << api << single << "actionVal=getUserBasicInfo&moduleVal=ParlixNotes";
        QTest::newRow("sign-in: standard form")
            << "chkUserWebLogin"
            << "ParlixUser" << api << single << "actionVal=chkUserWebLogin&moduleVal=ParlixUser";
        // Adds one row per action expected on the double-slash form. For example, addRow formats
        // "deleteMacro: two slashes" with query "actionVal=deleteMacro&moduleVal=ParlixNotes".
        for (const auto& [action, module] :
             {std::pair{"getAllMacroDetails", "ParlixNotes"}, std::pair{"deleteMacro", "ParlixNotes"},
              std::pair{"upsertMacroLongText", "ParlixNotes"}, std::pair{"getAddendumDetails", "Addendum"},
              std::pair{"getScribeDetails", "ParlixNotes"}}) {
            QTest::addRow("%s: two slashes", action)
                << action << module << doubled << twice
                << QStringLiteral("actionVal=%1&moduleVal=%2").arg(QLatin1String(action), QLatin1String(module));
        }
    }

    void addressesReachTheServerAsWritten() {
        QFETCH(QString, action);
        QFETCH(QString, module);
        QFETCH(int, form);
        QFETCH(QString, path);
        QFETCH(QString, query);
        ProtocolFixture fixture;
        // The server is registered only under the row's address form, so a client building the
        // other form gets no success.
        fixture.server().addAction(action, module, sampleSuccess, static_cast<StandInPath>(form));

        // The outer optional says whether runTask produced a result at all; the inner has_value
        // says whether the call succeeded.
        const auto answer = runTask(getIt<ApiServices>().call(ApiRequest::post(action, module)));
        QVERIFY(answer.has_value());
        QVERIFY2(answer->has_value(), "the stand-in answers only the address form it was given");
        const std::optional<StandInRequest> received = fixture.server().lastRequestFor(action);
        QVERIFY(received);
        // Path and query are compared exactly, so an extra or missing slash, or reordered query
        // parameters, fails the row.
        QCOMPARE(received->path, path);
        QCOMPARE(received->query, query);
    }

    // The chat-history address uses chat.php, carries actionVal only, with no moduleVal, and is
    // sent as multipart.
    void chatHistoryGoesOutsideTheApiPath() {
        ProtocolFixture fixture;
        fixture.server().addChatAction(QStringLiteral("getConversation"), sampleSuccess);
        const QUrl url = URLGenrator::chatHistoryUrl();
        QCOMPARE(url.toString(),
                 fixture.server().baseUrl().toString() + "/NotewiseAiNotes/chat.php/?actionVal=getConversation");

        // The module is empty and the url is overwritten, so the address built by post() is never
        // used.
        ApiRequest request = ApiRequest::post(QStringLiteral("getConversation"), QString());
        request.url = url;
        const auto answer = runTask(
            getIt<ApiServices>().upload(request, {MultipartText{QStringLiteral("sender"), QStringLiteral("17")},
                                                  MultipartText{QStringLiteral("receiver"), QStringLiteral("42")}}));
        // Checks both that the task finished and that the upload succeeded.
        QVERIFY(answer && *answer);
        // Dereferences without a check, relying on the line above having passed.
        const StandInRequest received = *fixture.server().lastRequestFor(QStringLiteral("getConversation"));
        QCOMPARE(received.path, QStringLiteral("/NotewiseAiNotes/chat.php/"));
        // The parts must arrive in the order they were listed: sender, then receiver.
        QCOMPARE(received.partNames(), (QStringList{QStringLiteral("sender"), QStringLiteral("receiver")}));
        QCOMPARE(received.field(QStringLiteral("receiver")), QStringLiteral("42"));
    }

    // How many requests the app sends and what the caller gets, for each kind of failure: only a POST that
    // never reached the server is sent again, since an answered or timed-out one may have been applied.
    void failedRequestsAreRepeatedOnlyWhenNeverSent_data() {
        // kind is a Kind as int, closedPort points the client at a port with no listener, and sent
        // is the expected number of attempts.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<StandInFault>("fault");
        QTest::addColumn<int>("sent");

        const int json = static_cast<int>(Kind::JsonPost);
        // A default StandInFault changes nothing. It is used only in rows where the port is closed
        // and the server is never reached.
        const StandInFault none;
        QTest::newRow("JSON POST, no connection: tried twice") << json << true << none << 2;
        QTest::newRow("bare POST, no connection: tried twice") << static_cast<int>(Kind::BarePost) << true << none << 2;
        QTest::newRow("JSON POST, 500: sent once") << json << false << StandInFault::withStatus(500) << 1;
        QTest::newRow("JSON POST, 500 once: not repeated into a 200")
            << json << false << StandInFault::withStatus(500, 1) << 1;
        QTest::newRow("JSON POST, 404: sent once") << json << false << StandInFault::withStatus(404) << 1;
        StandInFault malformed;
        malformed.malformedJson = true;
        QTest::newRow("JSON POST, malformed answer: sent once") << json << false << malformed << 1;
        StandInFault endless;
        endless.endlessBody = true;
        QTest::newRow("JSON POST, answer never ends: sent once") << json << false << endless << 1;
        QTest::newRow("JSON POST, answer later than the time-out: sent once")
            << json << false << StandInFault::delayed(std::chrono::milliseconds(1500)) << 1;
        QTest::newRow("GET, 500") << static_cast<int>(Kind::Get) << false << StandInFault::withStatus(500) << 1;
        QTest::newRow("GET, no connection") << static_cast<int>(Kind::Get) << true << none << 1;
        QTest::newRow("multipart, 500") << static_cast<int>(Kind::Multipart) << false << StandInFault::withStatus(500)
                                        << 1;
        // Multipart counts only 200 as success, so 201 is a failure and, being answered, is not
        // repeated.
        QTest::newRow("multipart, 201 is not 200")
            << static_cast<int>(Kind::Multipart) << false << StandInFault::withStatus(201) << 1;
    }

    void failedRequestsAreRepeatedOnlyWhenNeverSent() {
        QFETCH(int, kind);
        QFETCH(bool, closedPort);
        QFETCH(StandInFault, fault);
        QFETCH(int, sent);
        // The first option false keeps the server on plain http; the https tests pass true. The
        // two 300 ms durations keep the timed-out rows short.
        ProtocolFixture fixture(
            ProtocolFixture::Options{false, std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
        fixture.server().addAction(kAction, kModule, sampleSuccess);
        fixture.server().setFault(kAction, fault);
        if (closedPort)
            fixture.pointAtClosedPort();
        // Nothing reaches a closed port, so there the client's own replies are counted.
        QSignalSpy replies(getIt<DioServices>().findChild<QNetworkAccessManager*>(), &QNetworkAccessManager::finished);

        // The 10 s cap on runTask leaves room for a repeat and for the time-out rows.
        const auto answer =
            runTask(send(static_cast<Kind>(kind), ApiRequest::post(kAction, kModule)), std::chrono::seconds(10));
        QVERIFY(answer.has_value());
        // Every row ends in failure; only the attempt count differs. For example, a JSON POST to a
        // closed port expects two finished replies, while a 404 expects one request at the server.
        QVERIFY(!answer->has_value());
        QCOMPARE(closedPort ? replies.count() : fixture.server().countFor(kAction), sent);
        // A failed request is only logged.
        QVERIFY(fixture.messages().refusals.isEmpty());
    }

    // In these rows, Envelope passes only an object whose status is exactly "success", and Status
    // refuses "error" and "FAIL" while passing anything else, even a non-object. Refusal picks
    // where the server's message goes: a snack, a snack with the fallback text, a banner, or
    // nowhere.
    void refusalsShowTheServersMessage_data() {
        QTest::addColumn<SuccessTest>("test");
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QStringList>("snacks");
        QTest::addColumn<QStringList>("banners");

        const QByteArray refusedWithText = "{\"status\":\"error\",\"message\":\"Invalid credentials\"}";
        const QByteArray refusedWithout = "{\"status\":\"error\"}";
        const QStringList none;
        const QStringList fallback{QStringLiteral("Something Went Wrong !")};
        const QStringList invalid{QStringLiteral("Invalid credentials")};

        QTest::newRow("refusal with message")
            << SuccessTest::Envelope << Refusal::Message << refusedWithText << false << invalid << none;
        QTest::newRow("refusal without message, no fallback")
            << SuccessTest::Envelope << Refusal::Message << refusedWithout << false << none << none;
        QTest::newRow("refusal without message, fallback")
            << SuccessTest::Envelope << Refusal::MessageOrFallback << refusedWithout << false << fallback << none;
        // An empty message string counts as missing, so the fallback text is shown.
        QTest::newRow("refusal with an empty message, fallback")
            << SuccessTest::Envelope << Refusal::MessageOrFallback << QByteArray("{\"status\":\"no\",\"message\":\"\"}")
            << false << fallback << none;
        QTest::newRow("refusal with message, fallback keeps the message")
            << SuccessTest::Envelope << Refusal::MessageOrFallback << refusedWithText << false << invalid << none;
        QTest::newRow("refusal on the banner")
            << SuccessTest::Envelope << Refusal::Banner << refusedWithText << false << none << invalid;
        QTest::newRow("silent refusal") << SuccessTest::Envelope << Refusal::Silent << refusedWithText << false << none
                                        << none;
        // "Success" with a capital S fails the Envelope test, so message m is shown as a refusal.
        QTest::newRow("success is case-sensitive")
            << SuccessTest::Envelope << Refusal::Message << QByteArray("{\"status\":\"Success\",\"message\":\"m\"}")
            << false << QStringList{QStringLiteral("m")} << none;
        // An array fails the Envelope test, but with no message to show, even the fallback mode
        // shows no snack.
        QTest::newRow("envelope test, not an object")
            << SuccessTest::Envelope << Refusal::MessageOrFallback << QByteArray("[1,2]") << false << none << none;
        QTest::newRow("status test, another status passes")
            << SuccessTest::Status << Refusal::Message << QByteArray("{\"status\":\"pending\",\"message\":\"m\"}")
            << true << none << none;
        // Under Status, a body that is not an object passes.
        QTest::newRow("status test, no envelope passes")
            << SuccessTest::Status << Refusal::Message << QByteArray("[1,2]") << true << none << none;
        QTest::newRow("status test, error is a refusal")
            << SuccessTest::Status << Refusal::Message << refusedWithText << false << invalid << none;
        QTest::newRow("status test, FAIL in capitals is a refusal")
            << SuccessTest::Status << Refusal::MessageOrFallback << QByteArray("{\"status\":\"FAIL\"}") << false
            << fallback << none;
    }

    void refusalsShowTheServersMessage() {
        QFETCH(SuccessTest, test);
        QFETCH(Refusal, refusal);
        QFETCH(QByteArray, answer);
        QFETCH(bool, passed);
        QFETCH(QStringList, snacks);
        QFETCH(QStringList, banners);
        ProtocolFixture fixture;
        // The raw reply sends the row's bytes unchanged under a JSON content type, so the client
        // parses exactly what the row wrote.
        fixture.server().addAction(kAction, kModule, [answer](const StandInRequest&) {
            return StandInReply::raw(answer, "application/json");
        });

        const auto result =
            runTask(getIt<ApiServices>().call(ApiRequest::post(kAction, kModule).judgedBy(test).reporting(refusal)));
        QVERIFY(result.has_value());
        QCOMPARE(result->has_value(), passed);
        QCOMPARE(fixture.messages().refusals, snacks);
        QCOMPARE(fixture.messages().banners, banners);
        QCOMPARE(fixture.server().countFor(kAction), 1); // an answered refusal is never repeated
    }

    // The body is labelled text/html yet is still parsed as JSON, and data() yields the "data"
    // member, so n reads back as 3.
    void answersAreJsonWhateverTheirContentType() {
        ProtocolFixture fixture;
        fixture.server().addAction(kAction, kModule, [](const StandInRequest&) {
            return StandInReply::raw("{\"status\":\"success\",\"data\":{\"n\":3}}", "text/html");
        });
        const auto answer = runTask(getIt<ApiServices>().call(ApiRequest::post(kAction, kModule)));
        QVERIFY(answer && *answer);
        QCOMPARE((*answer)->data().toObject().value(QStringLiteral("n")).toInt(), 3);
    }

    // The header is expected only when sendsToken is set and the token is present and non-empty,
    // and its value is "Bearer " followed by the token.
    void tokenTravelsAsBearerWithOneBlank_data() {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("sendsToken");
        QTest::addColumn<QByteArray>("headerName");
        QTest::addColumn<bool>("multipart");
        QTest::addColumn<QByteArray>("expected");

        const std::optional<QString> token = QStringLiteral("eyJ.abc.def");
        QTest::newRow("JSON action with a session")
            << token << true << QByteArray("Authorization") << false << QByteArray("Bearer eyJ.abc.def");
        QTest::newRow("upload with a session")
            << token << true << QByteArray("Authorization") << true << QByteArray("Bearer eyJ.abc.def");
        // The header name is sent in lower case here, while the value stays the same.
        QTest::newRow("appointment list spells it in lower case")
            << token << true << QByteArray("authorization") << false << QByteArray("Bearer eyJ.abc.def");
        QTest::newRow("sign-in sends none") << token << false << QByteArray("Authorization") << false << QByteArray();
        QTest::newRow("no session, no header")
            << std::optional<QString>() << true << QByteArray("Authorization") << false << QByteArray();
        // An empty token behaves like no session: no header, even on a multipart upload.
        QTest::newRow("empty token, no header")
            << std::optional<QString>(QString()) << true << QByteArray("Authorization") << true << QByteArray();
    }

    void tokenTravelsAsBearerWithOneBlank() {
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, sendsToken);
        QFETCH(QByteArray, headerName);
        QFETCH(bool, multipart);
        QFETCH(QByteArray, expected);
        ProtocolFixture fixture;
        // The token is set before the call so the headers are built with it.
        fixture.setToken(token);
        fixture.server().addAction(kAction, kModule, sampleSuccess);

        ApiRequest request = ApiRequest::post(kAction, kModule);
        request.sendsToken = sendsToken;
        // Picks the header's spelling. The check below looks up "Authorization" for every row, so
        // the server's header() matches names without regard to case, while headerNames() keeps
        // the spelling that was sent.
        request.authorizationName = headerName;
        // Only the outer optional is checked, so this waits for the call to finish without
        // requiring success; request is passed by value to send().
        QVERIFY(runTask(send(multipart ? Kind::Multipart : Kind::JsonPost, request)));

        const StandInRequest received = *fixture.server().lastRequestFor(kAction);
        QCOMPARE(received.header("Authorization"), expected);
        QCOMPARE(received.hasHeader("Authorization"), !expected.isEmpty());
        if (!expected.isEmpty())
            QVERIFY(received.headerNames().contains(headerName));
    }

    // OrderedJsonObject keeps insertion order, and the body is compared byte for byte. accId must
    // go out as a JSON number, which comes out as 2 here.
    void jsonBodiesKeepTheirFieldOrderAndKinds() {
        ProtocolFixture fixture;
        fixture.server().addAction(kAction, kModule, sampleSuccess);
        ApiRequest request = ApiRequest::post(kAction, kModule).withJsonContentType();
        // The extra header is named in lower case; the server reads it back as User-Agent.
        request.extraHeaders = {{"user-agent", "Zidedizidov_Uroza"}};
        request.withBody(OrderedJsonObject()
                             .insert(QStringLiteral("txtUserName"), QStringLiteral("a@b.c"))
                             .insert(QStringLiteral("accId"), URLGenrator::accId)
                             .insert(QStringLiteral("device_id"), QStringLiteral("m1")));
        QVERIFY(runTask(getIt<ApiServices>().call(request)));

        const StandInRequest received = *fixture.server().lastRequestFor(kAction);
        QCOMPARE(received.method, QByteArray("POST"));
        QCOMPARE(received.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(received.header("User-Agent"), QByteArray("Zidedizidov_Uroza"));
        QCOMPARE(received.jsonKeysInOrder(),
                 (QStringList{QStringLiteral("txtUserName"), QStringLiteral("accId"), QStringLiteral("device_id")}));
        QVERIFY(received.json.toObject().value(QStringLiteral("accId")).isDouble());
        QCOMPARE(received.body, QByteArray("{\"txtUserName\":\"a@b.c\",\"accId\":2,\"device_id\":\"m1\"}"));
    }

    void multipartPartsArriveInOrderFromDisk() {
        ProtocolFixture fixture;
        fixture.setToken(QStringLiteral("tok"));
        fixture.server().addAction(QStringLiteral("createTicket"), kModule, sampleSuccess);
        // 3 * 1024 * 1024 + 7 = 3145735 bytes of content written to disk; the file name contains
        // double quotes.
        const QByteArray content = bytesOfSize(3 * 1024 * 1024 + 7);
        const QString path = writeFile(fixture.temporaryFolder(), QStringLiteral("shot \"1\".png"), content);

        qint64 lastSent = 0;
        qint64 total = 0;
        int progressCalls = 0;
        ApiRequest request = ApiRequest::post(QStringLiteral("createTicket"), kModule);
        // Calls HttpServices directly with headers from ApiServices::headersFor, so the bearer
        // header still comes from the session set above. Text parts are listed before the file.
        const auto answer = runTask(HttpServices::postMultipart(
            request.url, ApiServices::headersFor(request),
            {MultipartText{QStringLiteral("dateTimeString"), QStringLiteral("2024-05-01 09:30:00")},
             MultipartText{QStringLiteral("support_type"), QStringLiteral("Technical")},
             MultipartText{QStringLiteral("priority_type"), QStringLiteral("High")},
             MultipartText{QStringLiteral("issue_description"), QStringLiteral("Ünïcode ✓\nsecond line")}},
            {MultipartFile{QStringLiteral("attachment_file"), path}}, [&](qint64 sent, qint64 all) {
                lastSent = sent;
                total = all;
                ++progressCalls;
            }));
        QVERIFY(answer && *answer);
        QCOMPARE((*answer)->statusCode, 200);

        const StandInRequest received = *fixture.server().lastRequestFor(QStringLiteral("createTicket"));
        QVERIFY(received.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(received.header("Authorization"), QByteArray("Bearer tok"));
        // The file part comes after all four text parts.
        QCOMPARE(received.partNames(),
                 (QStringList{QStringLiteral("dateTimeString"), QStringLiteral("support_type"),
                              QStringLiteral("priority_type"), QStringLiteral("issue_description"),
                              QStringLiteral("attachment_file")}));
        // Non-ASCII text and the newline must arrive unchanged in the text part.
        QCOMPARE(received.field(QStringLiteral("issue_description")), QStringLiteral("Ünïcode ✓\nsecond line"));
        const StandInPart* file = received.part(QStringLiteral("attachment_file"));
        QVERIFY(file);
        // Each double quote in the file name is sent as %22: shot "1".png becomes shot
        // %221%22.png.
        QCOMPARE(file->fileName, std::optional<QString>(QStringLiteral("shot %221%22.png")));
        QVERIFY2(file->contentType.isEmpty(), "a file part carries no content type of its own");
        QCOMPARE(file->data.size(), content.size());
        QVERIFY(file->data == content);
        // More than one progress call shows the body was sent in pieces. The last call reports the
        // full total.
        QVERIFY(progressCalls > 1);
        QCOMPARE(lastSent, total);
        // The total counts the whole request body, including text parts and boundaries, so it is
        // larger than the file alone.
        QVERIFY(total > content.size());
    }

    void namedUploadsUseTheirPartsAndErrorTexts_data() {
        QTest::addColumn<int>("helper");
        QTest::addColumn<QStringList>("fileParts");
        QTest::addColumn<QString>("errorPrefix");

        QTest::newRow("profile") << 0 << QStringList{QStringLiteral("imageUpload")}
                                 << QStringLiteral("Failed to upload data: ");
        QTest::newRow("print settings") << 1
                                        << QStringList{QStringLiteral("header_logo"), QStringLiteral("footer_logo")}
                                        << QStringLiteral("Failed to upload print data: ");
        QTest::newRow("ticket") << 2 << QStringList{QStringLiteral("attachment_file")}
                                << QStringLiteral("Failed to upload data: ");
        QTest::newRow("addendum") << 3 << QStringList{QStringLiteral("audio_file")}
                                  << QStringLiteral("Failed to upload data: ");
    }

    void namedUploadsUseTheirPartsAndErrorTexts() {
        QFETCH(int, helper);
        QFETCH(QStringList, fileParts);
        QFETCH(QString, errorPrefix);
        ProtocolFixture fixture;
        fixture.server().addAction(kAction, kModule, sampleSuccess);
        const QString path = writeFile(fixture.temporaryFolder(), QStringLiteral("a.png"), "png");
        const QUrl url = URLGenrator::actionUrl(kAction, kModule);
        const QList<MultipartText> fields{MultipartText{QStringLiteral("f"), QStringLiteral("v")}};

        // A lambda that returns a new task on each call, so the same upload can run twice. It
        // captures locals by reference, and they outlive both runTask calls.
        auto upload = [&]() -> QCoro::Task<ApiResult<HttpAnswer>> {
            switch (helper) {
            case 0:
                return HttpServices::httpuploadProfileFormData(url, {}, fields, path);
            case 1:
                return HttpServices::savePrintSettings(url, {}, fields, path, path);
            case 2:
                return HttpServices::createTicketUpload(fields, {}, path, url);
            default:
                return HttpServices::uploadAddendumAudioFile(url, {}, fields, path);
            }
        };
        // The first run must succeed and send field f followed by the helper's own file parts in
        // order; print settings sends the same file under two part names.
        const auto ok = runTask(upload());
        QVERIFY(ok && *ok);
        QStringList expected{QStringLiteral("f")};
        expected += fileParts;
        QCOMPARE(fixture.server().lastRequestFor(kAction)->partNames(), expected);

        // The same upload is repeated against a 503 answer. For example, the print-settings row
        // expects "Failed to upload print data: 503" and httpStatus 503.
        fixture.server().setFault(kAction, StandInFault::withStatus(503));
        const auto refused = runTask(upload());
        QVERIFY(refused && !*refused);
        QCOMPARE(refused->error().httpStatus, 503);
        QCOMPARE(refused->error().message, errorPrefix + QStringLiteral("503"));
    }

    void timeOutIsAFailedRequest_data() {
        QTest::addColumn<StandInFault>("fault");
        StandInFault endless;
        endless.endlessBody = true;
        QTest::newRow("answer that never ends") << endless;
        QTest::newRow("answer later than the time-out") << StandInFault::delayed(std::chrono::milliseconds(1500));
    }

    void timeOutIsAFailedRequest() {
        QFETCH(StandInFault, fault);
        // The 250 ms limits are well under both the 1500 ms delay and the 5 s runTask cap, so a
        // hang shows up as an empty outer optional.
        ProtocolFixture fixture(
            ProtocolFixture::Options{false, std::chrono::milliseconds(250), std::chrono::milliseconds(250)});
        fixture.server().addAction(kAction, kModule, sampleSuccess);
        fixture.server().setFault(kAction, fault);

        const auto outcome =
            runTask(getIt<DioServices>().getMethod(URLGenrator::actionUrl(kAction, kModule)), std::chrono::seconds(5));
        QVERIFY2(outcome.has_value(), "a stalled answer must end in a failure, not hang");
        QVERIFY(!*outcome);
        // Both stalled-answer rows must end with the Timeout kind.
        QCOMPARE(outcome->error().kind, ApiError::Kind::Timeout);
    }

    // trust 0 clears the extra CA file, leaving only the system roots; 1 uses a CA freshly
    // generated elsewhere; 2 keeps the fixture's own setting. Only row 2 is accepted.
    void certificatesAreVerified_data() {
        QTest::addColumn<int>("trust");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("system trust only: refused") << 0 << false;
        QTest::newRow("another authority: refused") << 1 << false;
        QTest::newRow("extra CA file of the stand-in: accepted") << 2 << true;
    }

    void certificatesAreVerified() {
        QFETCH(int, trust);
        QFETCH(bool, accepted);
        ProtocolFixture fixture(
            ProtocolFixture::Options{true, std::chrono::milliseconds(5000), std::chrono::milliseconds(5000)});
        QVERIFY(fixture.server().baseUrl().scheme() == QLatin1String("https"));
        fixture.server().addAction(kAction, kModule, sampleSuccess);
        // other lives until the slot ends, so the generated CA file exists for as long as the
        // client may read it.
        QTemporaryDir other;
        if (trust == 0)
            fixture.setExtraCaFile(QString());
        else if (trust == 1)
            fixture.setExtraCaFile(StandInCertificate::generate(other.path())->caFile);
        QSignalSpy handshakes(getIt<DioServices>().findChild<QNetworkAccessManager*>(),
                              &QNetworkAccessManager::finished);

        const auto answer = runTask(getIt<ApiServices>().call(ApiRequest::post(kAction, kModule)));
        QVERIFY(answer.has_value());
        QCOMPARE(answer->has_value(), accepted);
        // A refused handshake never delivers the request, so the POST is tried once more.
        QCOMPARE(fixture.server().countFor(kAction), accepted ? 1 : 0);
        // One finished reply on success. On refusal there are two, because the failed handshake
        // never delivered the POST and it is tried once more.
        QCOMPARE(handshakes.count(), accepted ? 1 : 2);
        QVERIFY(fixture.messages().refusals.isEmpty());
        if (!accepted) {
            // A direct GET exposes the error kind. On refusal it must be Tls.
            const auto outcome = runTask(getIt<DioServices>().getMethod(URLGenrator::actionUrl(kAction, kModule)));
            QCOMPARE(outcome->error().kind, ApiError::Kind::Tls);
        }
    }

    // CapturedLog switches the rule on. The test then switches it off, logs, switches it on and
    // logs again, so only the second line may be captured. toLog adds the prefix "dev log => ".
    void developerLinesAreOffUnlessARuleTurnsThemOn() {
        QStringList lines;
        {
            CapturedLog log; // turns the rule on
            QLoggingCategory::setFilterRules(QString());
            toLog(QStringLiteral("without a rule"));
            QLoggingCategory::setFilterRules(QStringLiteral("notewise.dev.debug=true"));
            toLog(QStringLiteral("with the rule"));
            // The inner block ends before the comparison, so the earlier handler and empty rules
            // are restored first.
            lines = log.text().split(QLatin1Char('\n'));
        }
        QCOMPARE(lines, QStringList{QStringLiteral("dev log => with the rule")});
    }

    // Answers that may carry patient or provider details never reach the log, whatever became of them.
    void answerBodiesStayOutOfTheLog_data() {
        // action picks which service call is made, and status is the envelope status the server
        // returns.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("status");
        QTest::newRow("profile save refused") << QStringLiteral("saveUserBasicInfoNew") << QStringLiteral("error");
        QTest::newRow("EHR post answered") << QStringLiteral("is_read_verification") << QStringLiteral("success");
        QTest::newRow("EHR post refused") << QStringLiteral("is_read_verification") << QStringLiteral("error");
    }

    void answerBodiesStayOutOfTheLog() {
        QFETCH(QString, action);
        QFETCH(QString, status);
        ProtocolFixture fixture;
        fixture.setToken(QStringLiteral("tok"));
        const QString sentinel = QStringLiteral("Zebulon Quartermaine");
        fixture.server().addAction(action, kModule, [status, sentinel](const StandInRequest&) {
            return StandInReply::envelope(status, QStringLiteral("Saved for ") + sentinel,
                                          QJsonArray{QJsonObject{{"patient_name", sentinel}}});
        });

        // Created after setup, so only lines written during the call are captured.
        CapturedLog log;
        if (action == QLatin1String("saveUserBasicInfoNew")) {
            // Only completion is checked: the call must end, whatever the status.
            QVERIFY(runTask(getIt<ApiServices>().updateBasicInfo(std::nullopt, SaveUserInfo{})));
        } else {
            const auto posted = runTask(getIt<ApiServices>().postAndUnpostInEHR(QStringLiteral("5001")));
            QVERIFY(posted);
            // postAndUnpostInEHR yields true only for a success status.
            QCOMPARE(*posted, status == QLatin1String("success"));
        }
        QCOMPARE(fixture.server().countFor(action), 1);
        // A non-empty log shows the call did write developer lines, so the absence check below
        // means something.
        QVERIFY2(!log.text().isEmpty(), "the call writes developer lines");
        // The captured text is used as the failure message, so a leak shows what was written.
        QVERIFY2(!log.text().contains(QStringLiteral("Quartermaine")), qPrintable(log.text()));
    }

    // The extra CA file is taken only when nobody else can change it.
    void extraCaFileIsTakenOnlyWhenSafe_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("owner-only regular file") << QStringLiteral("regular") << true;
        QTest::newRow("link to an owner-only file") << QStringLiteral("link") << true;
        QTest::newRow("group may write it") << QStringLiteral("group-writable") << false;
        QTest::newRow("others may write it") << QStringLiteral("other-writable") << false;
        QTest::newRow("link to a file others may write") << QStringLiteral("link to other-writable") << false;
        QTest::newRow("a folder") << QStringLiteral("folder") << false;
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << false;
        QTest::newRow("missing") << QStringLiteral("missing") << false;
        QTest::newRow("no certificate in it") << QStringLiteral("empty") << false;
    }

    void extraCaFileIsTakenOnlyWhenSafe() {
        QFETCH(QString, kind);
        QFETCH(bool, trusted);
        // https is needed so that the extra CA file decides whether the handshake succeeds.
        ProtocolFixture fixture(
            ProtocolFixture::Options{true, std::chrono::milliseconds(5000), std::chrono::milliseconds(5000)});
        fixture.server().addAction(kAction, kModule, sampleSuccess);
        QTemporaryDir folder;
        QFile authority(fixture.server().caFile());
        QVERIFY(authority.open(QIODevice::ReadOnly));
        // Every prepared file copies the server's own CA, so only the file's type, permissions and
        // contents decide the outcome.
        const QByteArray pem = authority.readAll();
        const QString target = folder.filePath(QStringLiteral("target.pem"));
        QString path = folder.filePath(QStringLiteral("ca.pem"));
        // Writes the CA PEM, closes the file, then sets its mode with chmod. Returns false on a
        // failed open, a short write or a chmod error.
        const auto write = [&pem](const QString& file, mode_t mode) {
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(pem) != pem.size())
                return false;
            out.close();
            return ::chmod(QFile::encodeName(file).constData(), mode) == 0;
        };
        if (kind == QLatin1String("regular")) {
            // 0600 is owner read and write only; 0620 adds group write and 0602 adds write for
            // others.
            QVERIFY(write(path, 0600));
        } else if (kind == QLatin1String("group-writable")) {
            QVERIFY(write(path, 0620));
        } else if (kind == QLatin1String("other-writable")) {
            QVERIFY(write(path, 0602));
        } else if (kind.startsWith(QLatin1String("link"))) {
            QVERIFY(write(target, kind == QLatin1String("link") ? 0600 : 0602));
            QVERIFY(QFile::link(target, path));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("ca.pem")));
        } else if (kind == QLatin1String("fifo")) {
            // A FIFO at ca.pem, created with 0600.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("empty")) {
            // An empty regular file: it can be opened but holds no certificate.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
        }

        CapturedLog log;
        fixture.setExtraCaFile(path);
        const auto answer = runTask(getIt<DioServices>().getMethod(URLGenrator::actionUrl(kAction, kModule)));
        QVERIFY(answer.has_value());
        QCOMPARE(answer->ok(), trusted);
        // A rejected file leaves only the system roots, so the handshake fails and no request
        // reaches the server.
        QCOMPARE(fixture.server().countFor(kAction), trusted ? 1 : 0);
        // The log line must name the exact path, and must appear only when the file is not
        // accepted.
        QCOMPARE(log.text().contains(QStringLiteral("The extra CA file %1 is refused").arg(path)), !trusted);
    }

    void extraCaFileIsReadOnce() {
        ProtocolFixture fixture(
            ProtocolFixture::Options{true, std::chrono::milliseconds(5000), std::chrono::milliseconds(5000)});
        fixture.server().addAction(kAction, kModule, sampleSuccess);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("ca.pem"));
        QVERIFY(QFile::copy(fixture.server().caFile(), path));
        // Owner read and write only, as the earlier test requires for the file to be accepted.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        fixture.setExtraCaFile(path);

        // Emptied after start-up: the authorities read then still hold.
        QFile file(path);
        // Truncating after setExtraCaFile leaves the request working, which shows the certificates
        // were read when the file was set.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.close();
        const auto answer = runTask(getIt<DioServices>().getMethod(URLGenrator::actionUrl(kAction, kModule)));
        QVERIFY(answer && *answer);
    }

    // Addresses from outside, such as a profile picture the server names, are fetched over https only
    // (http only where the server itself is), and the session token stays with the server.
    void outsideAddressesAreHttpsAndGetNoToken_data() {
        // tlsServer picks http or https for the main server, httpsPicture picks where the picture
        // lives, and fetched says whether any request may reach it.
        QTest::addColumn<bool>("tlsServer");
        QTest::addColumn<bool>("httpsPicture");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("https server, https picture elsewhere") << true << true << true;
        QTest::newRow("https server, http picture: not fetched") << true << false << false;
        QTest::newRow("http server, http picture elsewhere") << false << false << true;
    }

    void outsideAddressesAreHttpsAndGetNoToken() {
        QFETCH(bool, tlsServer);
        QFETCH(bool, httpsPicture);
        QFETCH(bool, fetched);
        ProtocolFixture fixture(
            ProtocolFixture::Options{tlsServer, std::chrono::milliseconds(5000), std::chrono::milliseconds(5000)});
        fixture.setToken(QStringLiteral("tok"));
        const QString picturePath = QStringLiteral("/pictures/provider.png");
        // Second plain server, used only in the http-picture rows.
        StandInServer plain;
        // Another host: the same stand-in by another name, or a second plain one.
        StandInServer* host = httpsPicture ? &fixture.server() : &plain;
        host->setStaticFile(picturePath, "picture", "image/png");
        QUrl picture;
        if (httpsPicture) {
            picture = fixture.server().baseUrl().resolved(QUrl(picturePath));
            // Same server reached under the name localhost, which makes it a different host from
            // the base URL.
            picture.setHost(QStringLiteral("localhost"));
        } else {
            // The second server must start listening before its base URL is used.
            QVERIFY(plain.listen() != 0);
            picture = plain.baseUrl().resolved(QUrl(picturePath));
        }

        // Three requests are made: getMethod, downloadFile, and an ApiServices GET aimed at the
        // picture.
        const auto shown = runTask(getIt<DioServices>().getMethod(picture));
        QVERIFY(shown);
        QCOMPARE(shown->ok(), fetched);
        const auto saved = runTask(getIt<DioServices>().downloadFile(picture));
        QVERIFY(saved);
        QCOMPARE(saved->ok(), fetched);
        ApiRequest request = ApiRequest::get(kAction, kModule);
        request.url = picture;
        // Only completion is checked, since the call fails in the refused row.
        QVERIFY(runTask(getIt<ApiServices>().call(request)));

        // Either all three requests reach the host or none do, and none may carry the session's
        // Authorization header.
        QCOMPARE(host->countFor(picturePath), fetched ? 3 : 0);
        for (const StandInRequest& received : host->requestsFor(picturePath))
            QVERIFY(!received.hasHeader("Authorization"));
    }

    void downloadReplacesTheEarlierFile() {
        ProtocolFixture fixture(
            ProtocolFixture::Options{true, std::chrono::milliseconds(5000), std::chrono::milliseconds(5000)});
        const QString image = QStringLiteral("/images/provider.png");
        // The url carries a query, yet the saved name does not depend on it, as the expected path
        // shows.
        const QUrl url = fixture.server().baseUrl().resolved(QUrl(image + QStringLiteral("?sig=secret")));

        fixture.server().setStaticFile(image, "first picture", "image/png");
        const auto first = runTask(getIt<DioServices>().downloadFile(url));
        QVERIFY(first && *first);
        const QString expected =
            fixture.temporaryFolder() + QStringLiteral("/notewise-downloads/profile_notewise.jpeg");
        // With no name given, the download is saved as profile_notewise.jpeg under
        // notewise-downloads in the fixture's temporary folder.
        QCOMPARE(first->value(), expected);

        // A 2 MiB body replaces the short one and must overwrite the earlier file completely.
        fixture.server().setStaticFile(image, bytesOfSize(2 * 1024 * 1024), "image/png");
        const auto second = runTask(getIt<DioServices>().downloadFile(url));
        QVERIFY(second && *second);
        QFile file(expected);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == bytesOfSize(2 * 1024 * 1024));
        // Neither group nor others may read the file, and the folder must not be readable by
        // either or searchable by others.
        QCOMPARE(QFileInfo(expected).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        QCOMPARE(QFileInfo(QFileInfo(expected).path()).permissions() &
                     (QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());

        // A failed download leaves no file behind, not even the earlier one.
        fixture.server().setFault(image, StandInFault::withStatus(404));
        const auto missing = runTask(getIt<DioServices>().downloadFile(url));
        QVERIFY(missing && !*missing);
        QCOMPARE(missing->error().httpStatus, 404);
        QVERIFY(!QFileInfo::exists(expected));
        // QDir::Hidden also lists dot files, so no partial or temporary file may remain either.
        QCOMPARE(QDir(QFileInfo(expected).path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void downloadNamesStayInOurFolder_data() {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("file");
        // ".jpeg" is appended to the given name. '/' and '\' are removed while dots stay, so
        // "../../etc/x" becomes "....etcx.jpeg".
        QTest::newRow("given name") << std::optional<QString>(QStringLiteral("pdf_header"))
                                    << QStringLiteral("pdf_header.jpeg");
        QTest::newRow("no name") << std::optional<QString>() << QStringLiteral("profile_notewise.jpeg");
        QTest::newRow("separators stripped")
            << std::optional<QString>(QStringLiteral("../../etc/x")) << QStringLiteral("....etcx.jpeg");
        QTest::newRow("backslashes stripped")
            << std::optional<QString>(QStringLiteral("..\\a")) << QStringLiteral("..a.jpeg");
    }

    void downloadNamesStayInOurFolder() {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, file);
        ProtocolFixture fixture;
        fixture.server().setStaticFile(QStringLiteral("/logo"), "logo", "image/png");
        const auto path = runTask(getIt<DioServices>().downloadFile(
            fixture.server().baseUrl().resolved(QUrl(QStringLiteral("/logo"))), name));
        QVERIFY(path && *path);
        // Every name must resolve directly inside notewise-downloads and the file must exist
        // there.
        QCOMPARE(path->value(), fixture.temporaryFolder() + QStringLiteral("/notewise-downloads/") + file);
        QVERIFY(QFileInfo::exists(path->value()));
    }

    void downloadFetchesOnlyOurSchemes_data() {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("fetched");
        // http is fetched only when the server itself is http; file and ftp are never fetched.
        QTest::newRow("http beside an http server") << false << QStringLiteral("http") << true;
        QTest::newRow("http beside an https server") << true << QStringLiteral("http") << false;
        QTest::newRow("file") << false << QStringLiteral("file") << false;
        QTest::newRow("ftp") << false << QStringLiteral("ftp") << false;
    }

    void downloadFetchesOnlyOurSchemes() {
        QFETCH(bool, tls);
        QFETCH(QString, scheme);
        QFETCH(bool, fetched);
        ProtocolFixture fixture(
            ProtocolFixture::Options{tls, std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)});
        fixture.server().setStaticFile(QStringLiteral("/logo"), "logo", "image/png");
        QUrl url = fixture.server().baseUrl().resolved(QUrl(QStringLiteral("/logo")));
        // Only the scheme changes; host, port and path still point at the server.
        url.setScheme(scheme);
        const auto path = runTask(getIt<DioServices>().downloadFile(url));
        QVERIFY(path.has_value());
        if (fetched) {
            QVERIFY(*path);
            return;
        }
        QVERIFY(!*path);
        // A rejected scheme fails with the Refused kind before any request reaches the server, so
        // its count stays 0.
        QCOMPARE(path->error().kind, ApiError::Kind::Refused);
        QCOMPARE(fixture.server().countFor(QStringLiteral("/logo")), 0);
    }
};

// QTEST_MAIN supplies main() with a Qt application object; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestProtocol)
#include "test_protocol.moc"
