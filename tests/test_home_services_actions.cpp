/*
 * Tests ApiServices calls behind the home list, card actions, patient search, notification polls
 * and scribe details against HomeServicesFixture's server. The helpers run each call through
 * runTask and stop the run with qFatal if the task never finishes, so a test sees only the
 * service's own result: an optional list, a bool, or for notifications an inner optional that is
 * empty when no answer came. The tests check the bodies, key order and headers the server
 * received, how answers are parsed, and which banners or refusals the protocol layer recorded.
 * Faults and replacement handlers are set per action key on the server before the call under test.
 */
#include "home_services_fixture.h"
#include "run_task.h"

#include "Models/appointment_details.h"
#include "Models/notifications_model.h"
#include "Models/scribe_detail.h"
#include "Models/search_patient_model.h"
#include "Models/support_model.h"
#include "Models/user_info.h"
#include "Services/api_services.h"
#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Lets StandInFault be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(StandInFault)

using test_support::HomeServicesFixture;
using test_support::rowNamed;
using test_support::runTask;

namespace {

// Action keys used to set faults and to look up the requests the server recorded.
const QString kList = QStringLiteral("getAppointmentList");
const QString kReadAction = QStringLiteral("is_read_verification");
const QString kDelete = QStringLiteral("deleteSoapNote");
const QString kNotify = QStringLiteral("getTicketNotify");

// QJsonValue::toString returns an empty string for a non-string value, so only rows whose id is
// text give a usable id here.
QString idOf(const QJsonObject& row) {
    return row.value(QLatin1StringView("bookingappointment_id")).toString();
}

// A task that never finishes stops the run, which keeps it apart from a nullopt result, the
// service's answer for a failed call.
std::optional<QList<AppointmentDetails>> appointments(const QString& label, std::optional<QDateTime> day) {
    auto answer = runTask(getIt<ApiServices>().getAppointments(label, day));
    if (!answer)
        qFatal("getAppointments did not finish");
    return *answer;
}

// A missing name becomes an empty string so that positions still match the rows.
QStringList namesOf(const QList<AppointmentDetails>& rows) {
    QStringList names;
    for (const AppointmentDetails& row : rows)
        names.append(row.patient_name.value_or(QString()));
    return names;
}

QStringList idsOf(const QList<AppointmentDetails>& rows) {
    QStringList ids;
    for (const AppointmentDetails& row : rows)
        ids.append(row.bookingappointment_id);
    return ids;
}

enum class CardAction { Read, Restore, Ehr, Delete };

// Read and Restore both go through changeAsReadNotes, and only Restore passes "restore". A task
// that never finishes stops the run, so the returned bool is always the service's own answer.
bool runCardAction(CardAction action, const QString& id) {
    ApiServices& api = getIt<ApiServices>();
    std::optional<bool> accepted;
    switch (action) {
    case CardAction::Read:
        accepted = runTask(api.changeAsReadNotes(id));
        break;
    case CardAction::Restore:
        accepted = runTask(api.changeAsReadNotes(id, QStringLiteral("restore")));
        break;
    case CardAction::Ehr:
        accepted = runTask(api.postAndUnpostInEHR(id));
        break;
    case CardAction::Delete:
        accepted = runTask(api.deleteSOUPNotes(id));
        break;
    }
    if (!accepted)
        qFatal("the card action did not finish");
    return *accepted;
}

// Every action except Delete posts to is_read_verification, so Read, Restore and Ehr share one key
// and differ only by action_type in the body.
QString actionKey(CardAction action) {
    return action == CardAction::Delete ? kDelete : kReadAction;
}

} // namespace

class TestHomeServicesActions : public QObject {
    Q_OBJECT

private slots:
    // The count in parentheses is ignored and the bare word works too; each label maps to one flag
    // key, so "Unread" sends un_read and "Posted in EHR" sends ehr_status.
    void listRequestCarriesFilterDayAndHeaders_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("withDay");
        QTest::addColumn<QString>("flag");

        QTest::newRow("all, counted") << "All (9)" << true << "all";
        QTest::newRow("all, bare word") << "All" << true << "all";
        QTest::newRow("unread sends un_read, not read") << "Unread (3)" << true << "un_read";
        QTest::newRow("read") << "Read (2)" << true << "read";
        QTest::newRow("deleted") << "Deleted (1)" << true << "deleted";
        QTest::newRow("paused") << "Paused (3)" << true << "paused";
        QTest::newRow("posted in EHR") << "Posted in EHR (1)" << true << "ehr_status";
        QTest::newRow("every day: selDate is null") << "All (9)" << false << "all";
    }

    void listRequestCarriesFilterDayAndHeaders() {
        QFETCH(QString, label);
        QFETCH(bool, withDay);
        QFETCH(QString, flag);
        HomeServicesFixture fixture;
        // The time of day is set so the check shows that only the date is sent.
        const QDateTime day(Clock::now().date(), QTime(16, 45));

        const auto rows = appointments(label, withDay ? std::optional(day) : std::nullopt);
        QVERIFY(rows);

        // The body holds exactly two keys, selDate first and then the filter flag.
        QCOMPARE(fixture.lastBodyKeys(kList), (QStringList{QStringLiteral("selDate"), flag}));
        const QJsonObject body = fixture.lastBody(kList);
        QCOMPARE(body.value(flag), QJsonValue(1));
        // The request date is yyyy-MM-dd; without a day the key is still sent, as null.
        QCOMPARE(body.value(QLatin1StringView("selDate")),
                 withDay ? QJsonValue(Clock::now().date().toString(QStringLiteral("yyyy-MM-dd")))
                         : QJsonValue(QJsonValue::Null));

        const StandInRequest request = *fixture.server().lastRequestFor(kList);
        QVERIFY2(request.headerNames().contains("authorization"), "this action spells its token header in lower case");
        QVERIFY(!request.headerNames().contains("Authorization"));
        QCOMPARE(request.header("authorization"), QByteArray("Bearer home-token"));
        QVERIFY(request.headerNames().contains("user-agent"));
        // The user-agent must match this exact value.
        QCOMPARE(request.header("user-agent"), QByteArray("Zidedizidov_Uroza"));
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));

        // The caller gets the server's rows for that filter, in the server's order.
        QStringList expected;
        for (const QJsonValue& row : fixture.home().appointments()) {
            // Server rows carry appDate as MM/dd/yyyy, not the request's yyyy-MM-dd, so the
            // expected list is built in that format.
            const bool sameDay = !withDay || row.toObject().value(QLatin1StringView("appDate")).toString() ==
                                                 Clock::now().date().toString(QStringLiteral("MM/dd/yyyy"));
            // listedBy applies the same filter the server uses, so expected holds the ids the
            // server should return.
            if (sameDay && StandInHome::listedBy(row.toObject(), body))
                expected.append(idOf(row.toObject()));
        }
        // Without this, an empty expected list would let an empty result pass.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(idsOf(*rows), expected);
    }

    void rowsAreReadOneByOne() {
        HomeServicesFixture fixture;
        const QDate today = Clock::now().date();
        // A numeric id and audioId must become the texts "205" and "901", and the name's HTML
        // apostrophe entities must be decoded and trimmed.
        QJsonObject numbers = StandInHome::sampleRow(QStringLiteral("1"), today);
        numbers.insert(QStringLiteral("bookingappointment_id"), 205);
        numbers.insert(QStringLiteral("audioId"), 901.0);
        numbers.insert(QStringLiteral("patient_name"), QStringLiteral("  Zoe O&#039;Neil &#039;Jr&#039; "));
        QJsonObject numberInText = StandInHome::sampleRow(QStringLiteral("2"), today);
        // A number where mrn should be text makes the row unreadable.
        numberInText.insert(QStringLiteral("mrn"), 5);
        QJsonObject badDate = StandInHome::sampleRow(QStringLiteral("3"), today);
        badDate.insert(QStringLiteral("booktime_date"), QStringLiteral("next week"));
        QJsonObject last = StandInHome::sampleRow(QStringLiteral("4"), today);
        last.insert(QStringLiteral("patient_name"), QStringLiteral("Last Row"));
        // Rows no card action could name.
        QJsonObject noId = StandInHome::sampleRow(QStringLiteral("5"), today);
        noId.remove(QStringLiteral("bookingappointment_id"));
        QJsonObject nullId = StandInHome::sampleRow(QStringLiteral("6"), today);
        nullId.insert(QStringLiteral("bookingappointment_id"), QJsonValue::Null);
        QJsonObject objectId = StandInHome::sampleRow(QStringLiteral("7"), today);
        objectId.insert(QStringLiteral("bookingappointment_id"), QJsonObject{{"id", 7}});
        // Of these eight entries, only the first and the last can be read and have a usable id.
        fixture.home().setAppointments(
            QJsonArray{numbers, noId, numberInText, QStringLiteral("not a row"), nullId, badDate, objectId, last});

        const auto rows = appointments(QStringLiteral("All"), std::nullopt);
        QVERIFY(rows);
        // The unreadable rows and those without a usable id are left out; the others keep their order.
        QCOMPARE(idsOf(*rows), (QStringList{QStringLiteral("205"), QStringLiteral("4")}));
        QCOMPARE(rows->first().audioId, std::optional<QString>(QStringLiteral("901")));
        QCOMPARE(namesOf(*rows).first(), QStringLiteral("Zoe O'Neil 'Jr'"));
        // Dropping rows does not raise any refusal or banner.
        QVERIFY(fixture.protocol().messages().refusals.isEmpty());
        QVERIFY(fixture.protocol().messages().banners.isEmpty());
    }

    void sampleDayReadsWhole() {
        HomeServicesFixture fixture;
        const auto rows = appointments(QStringLiteral("All"), std::nullopt);
        QVERIFY(rows);
        // The sample name with an apostrophe must come through parsed.
        QVERIFY(namesOf(*rows).contains(QStringLiteral("Liam O'Brien")));
        // Every state the cards show is in the sample day.
        QSet<QString> states;
        // Together these three filters cover every row of today's sample day.
        for (const QString& label : {QStringLiteral("All"), QStringLiteral("Deleted"), QStringLiteral("Posted")}) {
            const auto listed = appointments(label, Clock::now());
            QVERIFY(listed);
            for (const AppointmentDetails& row : *listed)
                states.insert(chooseStatus(row));
        }
        // chooseStatus must give all five card states across the sample day, and no others.
        QCOMPARE(states, (QSet<QString>{QStringLiteral("loading"), QStringLiteral("completed"),
                                        QStringLiteral("warning"), QStringLiteral("paused"), QStringLiteral("empty")}));
    }

    void failedListGivesNothing_data() {
        QTest::addColumn<StandInFault>("fault");
        QTest::addColumn<QJsonValue>("answer"); // undefined: the stand-in's own
        QTest::addColumn<bool>("answered");     // the server answered: an empty list, not nothing

        StandInFault malformed;
        malformed.malformedJson = true;
        // Transport failures give no list at all; malformed JSON, a refusal and a data field that
        // is not a list count as answered and give an empty list.
        QTest::newRow("server error twice") << StandInFault::withStatus(500) << QJsonValue() << false;
        QTest::newRow("connection dropped twice") << StandInFault::dropped() << QJsonValue() << false;
        QTest::newRow("malformed JSON") << malformed << QJsonValue() << true;
        QTest::newRow("refused") << StandInFault()
                                 << QJsonValue(QJsonObject{{"status", "error"}, {"message", "Session expired"}})
                                 << true;
        QTest::newRow("data is not a list")
            << StandInFault() << QJsonValue(QJsonObject{{"status", "success"}, {"data", QJsonObject{}}}) << true;
    }

    void failedListGivesNothing() {
        QFETCH(StandInFault, fault);
        QFETCH(QJsonValue, answer);
        QFETCH(bool, answered);
        HomeServicesFixture fixture(test_support::ProtocolFixture::Options{false, std::chrono::milliseconds(500),
                                                                           std::chrono::milliseconds(500)});
        fixture.server().setFault(kList, fault);
        // Only the refusal row and the non-list row replace the server's answer.
        if (!answer.isUndefined())
            fixture.server().addAction(kList, QStringLiteral("ParlixNotes"),
                                       [answer](const StandInRequest&) { return StandInReply::json(answer); });

        const auto rows = appointments(QStringLiteral("All"), Clock::now());
        QCOMPARE(rows.has_value(), answered);
        // In every row, whatever comes back is empty.
        QVERIFY(!rows || rows->isEmpty());
        QVERIFY(fixture.protocol().messages().refusals.isEmpty());
        QVERIFY(fixture.protocol().messages().banners.isEmpty());
    }

    void cardActionsChangeTheList_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("listedUnder");

        // The id in each body is left empty here and filled in once the row's id is known.
        // listedUnder names a list the patient is absent from before the action and present in
        // after it.
        QTest::newRow("read") << int(CardAction::Read) << "Noah Williams"
                              << QJsonObject{{"is_read_bookingappointment_id", ""}, {"action_type", "read"}} << "Read";
        // Marking as unread sends the very same read request as marking as read.
        QTest::newRow("unread sends the same request")
            << int(CardAction::Read) << "Emma Johnson"
            << QJsonObject{{"is_read_bookingappointment_id", ""}, {"action_type", "read"}} << "Unread";
        QTest::newRow("restore") << int(CardAction::Restore) << "Charlotte Moore"
                                 << QJsonObject{{"is_read_bookingappointment_id", ""}, {"action_type", "restore"}}
                                 << "All";
        QTest::newRow("post in EHR") << int(CardAction::Ehr) << "Emma Johnson"
                                     << QJsonObject{{"is_read_bookingappointment_id", ""}, {"action_type", "post_hr"}}
                                     << "Posted in EHR";
        // Posting and unposting send the same post_hr body.
        QTest::newRow("unpost from EHR") << int(CardAction::Ehr) << "Olivia Brown"
                                         << QJsonObject{{"is_read_bookingappointment_id", ""},
                                                        {"action_type", "post_hr"}}
                                         << "Read";
        QTest::newRow("delete") << int(CardAction::Delete) << "Sophia Davis" << QJsonObject{{"AppointmentId", ""}}
                                << "Deleted";
    }

    void cardActionsChangeTheList() {
        QFETCH(int, action);
        QFETCH(QString, patient);
        QFETCH(QJsonObject, body);
        QFETCH(QString, listedUnder);
        HomeServicesFixture fixture;
        // rowNamed finds the server's row for the patient, so the id matches what the server
        // holds.
        const QString id = idOf(rowNamed(fixture.home().appointments(), patient));
        const QStringList before = namesOf(*appointments(listedUnder, Clock::now()));
        // Precondition: without it, the check after the action would prove nothing.
        QVERIFY(!before.contains(patient));

        QVERIFY(runCardAction(CardAction(action), id));

        const QString key = actionKey(CardAction(action));
        // Delete uses AppointmentId, and every other action uses is_read_bookingappointment_id.
        const QString idKey = body.keys().contains("AppointmentId") ? QStringLiteral("AppointmentId")
                                                                    : QStringLiteral("is_read_bookingappointment_id");
        body.insert(idKey, id);
        QCOMPARE(fixture.lastBody(key), body);
        // Besides the full body matching, the id key must come first.
        QCOMPARE(fixture.lastBodyKeys(key).first(), idKey);
        const StandInRequest request = *fixture.server().lastRequestFor(key);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer home-token"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // The next load of the list shows the change; the success banner is the card's, not the call's.
        QVERIFY(namesOf(*appointments(listedUnder, Clock::now())).contains(patient));
        QVERIFY(fixture.protocol().messages().banners.isEmpty());
    }

    void refusedCardActionShowsTheServersMessage_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<StandInFault>("fault");
        QTest::addColumn<QStringList>("banners");

        const QStringList message{QStringLiteral("Appointment not found")};
        // Each action gets two rows: a refusal whose message becomes the banner, and a 500 that
        // shows nothing.
        for (const auto& [name, action] :
             {std::pair{"read", CardAction::Read}, std::pair{"restore", CardAction::Restore},
              std::pair{"EHR", CardAction::Ehr}, std::pair{"delete", CardAction::Delete}}) {
            // A default StandInFault adds no fault, so the server's own refusal for an unknown id
            // reaches the service.
            QTest::addRow("%s refused", name) << int(action) << StandInFault() << message;
            QTest::addRow("%s failed in transport", name)
                << int(action) << StandInFault::withStatus(500) << QStringList();
        }
    }

    void refusedCardActionShowsTheServersMessage() {
        QFETCH(int, action);
        QFETCH(StandInFault, fault);
        QFETCH(QStringList, banners);
        HomeServicesFixture fixture;
        const CardAction which = CardAction(action);
        fixture.server().setFault(actionKey(which), fault);
        const QJsonArray before = fixture.home().appointments();

        // An unknown id is refused with a message; a transport failure has none to show.
        const QString id = banners.isEmpty() ? idOf(before.first().toObject()) : QStringLiteral("999");
        QVERIFY(!runCardAction(which, id));

        QCOMPARE(fixture.protocol().messages().banners, banners);
        // The server's message goes to banners only, never to refusals.
        QVERIFY(fixture.protocol().messages().refusals.isEmpty());
    }

    // Both toggle on the server: one that timed out may have been applied, and sending it again would
    // undo it.
    void timedOutToggleIsSentOnce_data() {
        QTest::addColumn<int>("action");
        QTest::newRow("mark read") << int(CardAction::Read);
        QTest::newRow("post to EHR") << int(CardAction::Ehr);
    }

    void timedOutToggleIsSentOnce() {
        QFETCH(int, action);
        HomeServicesFixture fixture(test_support::ProtocolFixture::Options{false, std::chrono::milliseconds(300),
                                                                           std::chrono::milliseconds(300)});
        // The 1.5 s delay is far longer than the 300 ms in the options, so the call gives up; both
        // actions post to kReadAction.
        fixture.server().setFault(kReadAction, StandInFault::delayed(std::chrono::milliseconds(1500)));
        const QString id = idOf(fixture.home().appointments().first().toObject());

        QVERIFY(!runCardAction(CardAction(action), id));
        // Exactly one request is sent, with no retry after the timeout.
        QCOMPARE(fixture.server().countFor(kReadAction), 1);
    }

    void ehrPostTakesAnAnswerWithoutSuccessStatus() {
        HomeServicesFixture fixture;
        // Answers with status queued instead of success.
        fixture.server().addAction(kReadAction, QStringLiteral("ParlixNotes"), [](const StandInRequest&) {
            return StandInReply::json(QJsonObject{{"status", "queued"}});
        });
        // The EHR post still counts as accepted and shows no banner.
        QVERIFY(runCardAction(CardAction::Ehr, QStringLiteral("101")));
        QVERIFY(fixture.protocol().messages().banners.isEmpty());
    }

    void deletionPrunesTheCachedList_data() {
        QTest::addColumn<QStringList>("cached");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QStringList>("after");

        // Every copy of a deleted id leaves the cache; an id that is not cached, or an empty
        // cache, stays as it was.
        QTest::newRow("every copy of the id goes") << QStringList{"101", "102", "101"} << "101" << QStringList{"102"};
        QTest::newRow("id not cached: written back unchanged")
            << QStringList{"102", "103"} << "101" << QStringList{"102", "103"};
        QTest::newRow("empty cache stays empty") << QStringList{} << "101" << QStringList{};
        // The server refuses 999, and a refused delete leaves the cache untouched.
        QTest::newRow("refused: the cache is not touched")
            << QStringList{"101", "102"} << "999" << QStringList{"101", "102"};
    }

    void deletionPrunesTheCachedList() {
        QFETCH(QStringList, cached);
        QFETCH(QString, deleted);
        QFETCH(QStringList, after);
        HomeServicesFixture fixture;
        HiveServices& hive = getIt<HiveServices>();
        QList<AppointmentDetails> rows;
        for (const QString& id : cached)
            rows.append(*AppointmentDetails::fromJson(StandInHome::sampleRow(id, Clock::now().date())));
        QVERIFY(runTask(hive.storeLocalAppointments(rows)).value_or(false));

        const bool accepted = runCardAction(CardAction::Delete, deleted);

        // Only 999 is refused; the other ids are accepted whether or not they are cached.
        QCOMPARE(accepted, deleted != QLatin1String("999"));
        QCOMPARE(idsOf(hive.getLocalAppointments()), after);
    }

    void patientSearch() {
        HomeServicesFixture fixture;
        const auto patients = runTask(getIt<ApiServices>().getPatientList(QStringLiteral("emma")));
        QVERIFY(patients);
        // The search text is sent as txtSearch and is the only key in the body.
        QCOMPARE(fixture.lastBody(QStringLiteral("getPatientList")), (QJsonObject{{"txtSearch", "emma"}}));
        QCOMPARE(patients->size(), 1);
        QCOMPARE(patients->first().patientname, std::optional<QString>(QStringLiteral("Emma Johnson")));
        QCOMPARE(patients->first().patient_age, QStringLiteral("42"));

        fixture.server().addAction(QStringLiteral("getPatientList"), QStringLiteral("ParlixNotes"),
                                   [](const StandInRequest&) { return StandInReply::refusal(QStringLiteral("No")); });
        QCOMPARE(runTask(getIt<ApiServices>().getPatientList(QStringLiteral("emma")))
                     .value_or(QList<SearchPatientModel>())
                     .size(),
                 0);
        // A refused search records no message of either kind.
        QVERIFY(fixture.protocol().messages().refusals.isEmpty());
        QVERIFY(fixture.protocol().messages().banners.isEmpty());
    }

    void bellSeesNewContentAtTheSameCount() {
        HomeServicesFixture fixture;
        ApiServices& api = getIt<ApiServices>();
        const auto first = runTask(api.getNotification());
        QVERIFY(first && *first);
        const StandInRequest request = *fixture.server().lastRequestFor(kNotify);
        // The poll sends no body, only the bearer token.
        QVERIFY(request.body.isEmpty());
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer home-token"));

        fixture.home().advanceNotifications();
        const auto second = runTask(api.getNotification());
        QVERIFY(second && *second);
        // Same number of entries, but the first one has changed, and its parsed notifyTxt must
        // match the server's.
        QCOMPARE((*second)->size(), (*first)->size());
        QVERIFY((*second)->first().toJson() != (*first)->first().toJson());
        QCOMPARE((*second)->first().notifyTxt, fixture.home().notifications().first()["notifyTxt"].toString());
    }

    // Only a request that got no answer leaves the bell's list as it was; any answer that is not a
    // success is an empty inbox.
    void pollOutcomes_data() {
        QTest::addColumn<StandInFault>("fault");
        QTest::addColumn<QJsonValue>("answer"); // undefined: the stand-in's own
        QTest::addColumn<int>("listed");        // -1: nothing, the bell keeps its list

        StandInFault malformed;
        malformed.malformedJson = true;
        // Only a dropped connection leaves the inner optional empty, which keeps the bell's list.
        QTest::newRow("connection dropped") << StandInFault::dropped() << QJsonValue() << -1;
        QTest::newRow("status 500") << StandInFault::withStatus(500) << QJsonValue() << 0;
        QTest::newRow("malformed answer") << malformed << QJsonValue() << 0;
        QTest::newRow("refused") << StandInFault() << QJsonValue(QJsonObject{{"status", "error"}, {"message", "No"}})
                                 << 0;
        // With any status other than success the data is ignored, even when it holds a
        // notification.
        QTest::newRow("status other than success")
            << StandInFault()
            << QJsonValue(QJsonObject{{"status", "pending"}, {"data", QJsonArray{StandInHome::sampleNotification(6)}}})
            << 0;
    }

    void pollOutcomes() {
        QFETCH(StandInFault, fault);
        QFETCH(QJsonValue, answer);
        QFETCH(int, listed);
        HomeServicesFixture fixture;
        fixture.server().setFault(kNotify, fault);
        if (!answer.isUndefined())
            fixture.server().addAction(kNotify, QStringLiteral("ParlixNotes"),
                                       [answer](const StandInRequest&) { return StandInReply::json(answer); });
        const auto polled = runTask(getIt<ApiServices>().getNotification());
        QVERIFY(polled);
        QCOMPARE(polled->has_value(), listed >= 0);
        if (listed >= 0)
            QCOMPARE((*polled)->size(), listed);
    }

    void partlyUnreadablePollKeepsTheReadableEntries() {
        HomeServicesFixture fixture;
        // An entry without notifyTxt and one with a null id are both unreadable.
        QJsonObject broken = StandInHome::sampleNotification(7);
        broken.remove(QStringLiteral("notifyTxt"));
        QJsonObject withoutId = StandInHome::sampleNotification(9);
        withoutId.insert(QStringLiteral("id"), QJsonValue::Null);
        const QJsonArray list{StandInHome::sampleNotification(6), broken, StandInHome::sampleNotification(8),
                              withoutId};
        fixture.server().addAction(kNotify, QStringLiteral("ParlixNotes"),
                                   [list](const StandInRequest&) { return StandInReply::success(list); });
        const auto answer = runTask(getIt<ApiServices>().getNotification()).value_or(std::nullopt);
        QVERIFY(answer);
        // The two unreadable entries are dropped and the others keep their order, so the last one
        // kept comes from sampleNotification(8), whose id is 5008.
        QCOMPARE(answer->size(), 2);
        QCOMPARE(answer->last().id, 5008);
    }

    void notificationsWaitThreeSeconds() {
        HomeServicesFixture fixture;
        // A scale of 0.1 turns the poll's 3 s wait into 300 ms; 285 allows the 5% early firing the
        // comment below mentions.
        Delays::setScale(0.1);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runTask(getIt<ApiServices>().getNotification()).value_or(std::nullopt));
        // A coarse timer may fire up to 5% early.
        QVERIFY2(clock.elapsed() >= 285, "the poll answers no sooner than its scaled 3 s");
    }

    void scribeIdentity_data() {
        QTest::addColumn<QJsonValue>("scribeUserId");
        QTest::addColumn<qint64>("expected"); // -1: nothing

        // Only a text of digits gives an id; a JSON number or text that is no number gives
        // nothing.
        QTest::newRow("text") << QJsonValue("41") << qint64(41);
        QTest::newRow("number instead of a text") << QJsonValue(41) << qint64(-1);
        QTest::newRow("text that is no number") << QJsonValue("scribe") << qint64(-1);
    }

    void scribeIdentity() {
        QFETCH(QJsonValue, scribeUserId);
        QFETCH(qint64, expected);
        HomeServicesFixture fixture;
        fixture.server().addAction(QStringLiteral("getScribeAssign"), QStringLiteral("Scribe"),
                                   [scribeUserId](const StandInRequest&) {
                                       return StandInReply::success(QJsonObject{{"scribeUserId", scribeUserId}});
                                   });
        const auto id = runTask(getIt<ApiServices>().getConvID());
        QVERIFY(id);
        QCOMPARE(*id, expected < 0 ? std::nullopt : std::optional<qint64>(expected));
    }

    void scribeNameCardAndHistory() {
        HomeServicesFixture fixture;
        ApiServices& api = getIt<ApiServices>();
        const auto named = runTask(api.getScribeNameAndProfile()).value_or(std::nullopt);
        QVERIFY(named);
        QCOMPARE(named->first, QStringLiteral("Jordan Lee"));
        // The sample scribe has a name but no profile picture.
        QCOMPARE(named->second, std::nullopt);

        fixture.server().addAction(
            QStringLiteral("getScribeChatDetails"), QStringLiteral("Scribe"), [](const StandInRequest&) {
                return StandInReply::success(
                    QJsonArray{QJsonObject{{"name", QJsonValue::Null}, {"profile_url", "p.png"}}});
            });
        // With a null name, the name falls back to "Scribe" and the profile URL is still kept.
        const auto unnamed = runTask(api.getScribeNameAndProfile()).value_or(std::nullopt);
        QVERIFY(unnamed);
        QCOMPARE(unnamed->first, QStringLiteral("Scribe"));
        QCOMPARE(unnamed->second, std::optional<QString>(QStringLiteral("p.png")));

        const auto card = runTask(api.getScribeDetail()).value_or(std::nullopt);
        QVERIFY(card);
        QCOMPARE(card->name, QStringLiteral("Jordan Lee"));
        fixture.server().addAction(QStringLiteral("getDoctorScribe"), QStringLiteral("DoctorProfile"),
                                   [](const StandInRequest&) { return StandInReply::success(QJsonArray{}); });
        // An empty array for getDoctorScribe gives no scribe card.
        QCOMPARE(runTask(api.getScribeDetail()).value_or(std::nullopt), std::nullopt);

        UserInfo provider;
        provider.provider_id = QStringLiteral("17");
        // The provider id stored in LocalDatas becomes the sender of the chat request.
        getIt<LocalDatas>().userInfo = provider;
        // The first attempt is cut off; the history is asked once more with the same fields.
        fixture.server().setFault(QStringLiteral("getConversation"), StandInFault::dropped(1));
        const auto history = runTask(api.getSupportChat(QStringLiteral("41")));
        QVERIFY(history);
        QCOMPARE(history->size(), 3);
        const QList<StandInRequest> sent = fixture.server().requestsFor(QStringLiteral("getConversation"));
        // Both attempts are counted, and each one must carry the same two multipart fields, in the
        // order sender then receiver.
        QCOMPARE(sent.size(), 2);
        for (const StandInRequest& request : sent) {
            QCOMPARE(request.partNames(), (QStringList{QStringLiteral("sender"), QStringLiteral("receiver")}));
            QCOMPARE(request.field(QStringLiteral("sender")), QStringLiteral("17"));
            QCOMPARE(request.field(QStringLiteral("receiver")), QStringLiteral("41"));
        }
        // The first message of the history is from the receiver asked for.
        QCOMPARE(history->first().sender, QStringLiteral("41"));
    }
};

// Builds the QApplication and runs every private slot as a test function.
QTEST_MAIN(TestHomeServicesActions)
#include "test_home_services_actions.moc"
