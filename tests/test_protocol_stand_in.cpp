/*
 * Exercises StandInServer, a local HTTP server that the tests drive over real sockets. It routes
 * requests by the action and module query values and by the form of the path, records each
 * request, decodes form, JSON and multipart bodies, and applies counted faults. Each test starts
 * its own server with listen() and registers handlers. It then posts through a
 * QNetworkAccessManager with post() and checks both the reply status and what the server recorded.
 */
#include "stand_in_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

namespace {

// Status and body of one finished reply. The status stays 0 and the body stays empty when no reply
// arrives in time.
struct Reply {
    int status = 0;
    QByteArray body;
};

// Sends a POST and waits on the finished signal for at most 5000 ms, so a hung server fails the
// caller's comparison with status 0 instead of stalling the run. The unique_ptr deletes the reply
// on return, after its status and body have been read.
Reply post(QNetworkAccessManager& client, const QUrl& url, const QByteArray& body, const QByteArray& contentType) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    std::unique_ptr<QNetworkReply> reply(client.post(request, body));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(5000))
        return {};
    // HttpStatusCodeAttribute converts to 0 when the reply carries no HTTP status, for example
    // when the connection is refused.
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

// Joins the base address and the path as plain text, so path forms such as a doubled slash after
// api reach the server exactly as written.
QUrl api(const StandInServer& server, const QString& pathAndQuery) {
    return QUrl(server.baseUrl().toString() + pathAndQuery);
}

// Handler that ignores the request and answers with a success carrying an empty JSON array, since
// these tests check routing and decoding rather than payloads.
StandInReply echoSuccess(const StandInRequest&) {
    return StandInReply::success(QJsonArray{});
}

} // namespace

class TestProtocolStandIn : public QObject {
    Q_OBJECT

private slots:
    // The rows pin the routing rules. Query parameter order does not matter, and the module must
    // match the registered one. An action registered for the double-slash form is found only at
    // api// and a standard action only at api/. Chat actions sit under chat.php and take no
    // module.
    void routesByActionModuleAndAddressForm_data() {
        QTest::addColumn<QString>("pathAndQuery");
        QTest::addColumn<int>("status");

        QTest::newRow("standard form") << "/NotewiseAiNotes/api/?actionVal=getTicket&moduleVal=ParlixNotes" << 200;
        QTest::newRow("query in another order")
            << "/NotewiseAiNotes/api/?moduleVal=ParlixNotes&actionVal=getTicket" << 200;
        QTest::newRow("wrong module") << "/NotewiseAiNotes/api/?actionVal=getTicket&moduleVal=Scribe" << 404;
        QTest::newRow("double slash for a standard action")
            << "/NotewiseAiNotes/api//?actionVal=getTicket&moduleVal=ParlixNotes" << 404;
        QTest::newRow("double-slash action")
            << "/NotewiseAiNotes/api//?actionVal=deleteMacro&moduleVal=ParlixNotes" << 200;
        QTest::newRow("double-slash action in the standard form")
            << "/NotewiseAiNotes/api/?actionVal=deleteMacro&moduleVal=ParlixNotes" << 404;
        QTest::newRow("chat history") << "/NotewiseAiNotes/chat.php/?actionVal=getConversation" << 200;
        QTest::newRow("unknown action") << "/NotewiseAiNotes/api/?actionVal=nothing&moduleVal=ParlixNotes" << 404;
        QTest::newRow("web-site root") << "/" << 200;
    }

    void routesByActionModuleAndAddressForm() {
        QFETCH(QString, pathAndQuery);
        QFETCH(int, status);
        StandInServer server;
        // A zero result from listen() fails the test before any request is sent.
        QVERIFY(server.listen() != 0);
        server.addAction(QStringLiteral("getTicket"), QStringLiteral("ParlixNotes"), echoSuccess);
        server.addAction(QStringLiteral("deleteMacro"), QStringLiteral("ParlixNotes"), echoSuccess,
                         StandInPath::ApiDoubleSlash);
        server.addChatAction(QStringLiteral("getConversation"), echoSuccess);

        QNetworkAccessManager client;
        const Reply reply = post(client, api(server, pathAndQuery), "{}", "application/json");
        QCOMPARE(reply.status, status);
        QCOMPARE(server.requests().size(), 1); // answered or not, every request is recorded
        // An unanswered route is expected to carry a JSON body whose status field reads error, not
        // just a 404 code.
        if (status == 404)
            QCOMPARE(QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("status")).toString(),
                     QStringLiteral("error"));
    }

    void decodesFormAndJsonBodies() {
        StandInServer server;
        QVERIFY(server.listen() != 0);
        server.addAction(QStringLiteral("a"), QStringLiteral("m"), echoSuccess);
        QNetworkAccessManager client;
        const QUrl url = api(server, QStringLiteral("/NotewiseAiNotes/api/?actionVal=a&moduleVal=m"));

        // Both %20 and + must decode to a space, and the three pairs must give exactly three
        // fields.
        QCOMPARE(post(client, url, "sender=17&receiver=4%202&note=a+b", "application/x-www-form-urlencoded").status,
                 200);
        const StandInRequest form = *server.lastRequestFor(QStringLiteral("a"));
        QCOMPARE(form.formFields.size(), 3);
        QCOMPARE(form.field(QStringLiteral("receiver")), QStringLiteral("4 2"));
        QCOMPARE(form.field(QStringLiteral("note")), QStringLiteral("a b"));

        // The body nests an array holding a quoted comma, plus a value with escaped quotes. The
        // expected key order z, a, m is the order in the body rather than alphabetical, and nested
        // content must not add keys.
        QCOMPARE(post(client, url, "{\"z\":{\"x\":[1,\",\"]},\"a\":\"\\\"q\\\"\",\"m\":2}", "application/json").status,
                 200);
        const StandInRequest json = *server.lastRequestFor(QStringLiteral("a"));
        QCOMPARE(json.jsonKeysInOrder(), (QStringList{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m")}));
        // String fields come back unescaped and numbers come back as their text, so the escaped
        // value reads as q in quotes and 2 reads as "2".
        QCOMPARE(json.field(QStringLiteral("a")), QStringLiteral("\"q\""));
        QCOMPARE(json.field(QStringLiteral("m")), QStringLiteral("2"));
    }

    void brokenMultipartIsFlagged_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<QStringList>("names");
        // With boundary B from the header, this body lists parts a and f. The second part has a
        // file name and empty content, and the body ends with the closing --B-- line.
        QTest::newRow("well formed") << QByteArray("--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
                                                   "--B\r\nContent-Disposition: form-data; name=\"f\"; "
                                                   "filename=\"x.wav\"\r\n\r\n\r\n--B--\r\n")
                                     << false << QStringList{QStringLiteral("a"), QStringLiteral("f")};
        // A body that never reaches its closing delimiter, or has no delimiter at all, is expected
        // to be flagged broken and to report no part names, not the parts read so far.
        QTest::newRow("never closed") << QByteArray("--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1")
                                      << true << QStringList();
        QTest::newRow("no boundary at all") << QByteArray("a=1") << true << QStringList();
    }

    void brokenMultipartIsFlagged() {
        QFETCH(QByteArray, body);
        QFETCH(bool, broken);
        QFETCH(QStringList, names);
        StandInRequest request;
        request.headers = {{"Content-Type", "multipart/form-data; boundary=\"B\""}};
        request.body = body;
        // decodeBody() is called directly, without a server, so only the header and body set above
        // shape the result.
        request.decodeBody();
        QCOMPARE(request.multipartBroken, broken);
        QCOMPARE(request.partNames(), names);
    }

    void faultsWearOffAfterTheirCount() {
        StandInServer server;
        QVERIFY(server.listen() != 0);
        server.addAction(QStringLiteral("a"), QStringLiteral("m"), echoSuccess);
        // withStatus(502, 2) answers the first two matching requests with 502 and lets later ones
        // through to the handler.
        server.setFault(QStringLiteral("a"), StandInFault::withStatus(502, 2));
        QNetworkAccessManager client;
        const QUrl url = api(server, QStringLiteral("/NotewiseAiNotes/api/?actionVal=a&moduleVal=m"));
        QCOMPARE(post(client, url, "{}", "application/json").status, 502);
        QCOMPARE(post(client, url, "{}", "application/json").status, 502);
        QCOMPARE(post(client, url, "{}", "application/json").status, 200);
        // Faulted requests still count toward the total: two 502 replies plus one success make 3.
        QCOMPARE(server.countFor(QStringLiteral("a")), 3);

        // With a record limit of 1, the log holds a single request after the next post, even
        // though four requests came in.
        server.setRecordLimit(1);
        QCOMPARE(post(client, url, "{}", "application/json").status, 200);
        QCOMPARE(server.requests().size(), 1);
    }
};

QTEST_MAIN(TestProtocolStandIn)
#include "test_protocol_stand_in.moc"
