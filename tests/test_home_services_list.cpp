/*
 * Tests ListBloc: the order of requests in a full reload, offline and failed reloads, what a
 * re-check emits for each kind of server change, and how stale answers to held requests are
 * dropped. It also checks the polling timer's period and its stop. Recorder turns each emitted
 * state into an entry, and helpers build fetch and check events and compute the ids the fixture's
 * data should list for a filter flag today. The tests hold and release requests on the fixture's
 * server to force answers out of order, and TakenAnswers waits until the client has taken in each
 * outcome.
 */
#include "home_services_fixture.h"
#include "run_task.h"
#include "taken_answers.h"

#include "Bloc/list/list_bloc.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;
using test_support::HomeServicesFixture;
using test_support::rowNamed;
using test_support::TakenAnswers;

namespace {

const QString kList = QStringLiteral("getAppointmentList");
const QString kCounts = QStringLiteral("get_dropdown_counts_2");

// Every state the controller emits, as a short word and, for Loaded, the rows and the changed flag.
struct Recorder {
    // ids flattens every group's rows in order; changed is set only for Loaded.
    struct Entry {
        QString kind;
        QStringList ids;
        bool changed = false;
    };

    explicit Recorder(ListBloc& bloc) {
        QObject::connect(&bloc, &ListBloc::stateChanged, &bloc, [this, &bloc] {
            Entry entry;
            std::visit(
                [&entry](const auto& state) {
                    using S = std::decay_t<decltype(state)>;
                    // Loading and ErrorLoading are matched by type; any other alternative is read
                    // as Loaded.
                    if constexpr (std::is_same_v<S, list::Loading>) {
                        entry.kind = QStringLiteral("Loading");
                    } else if constexpr (std::is_same_v<S, list::ErrorLoading>) {
                        entry.kind = QStringLiteral("ErrorLoading");
                    } else {
                        entry.kind = QStringLiteral("Loaded");
                        entry.changed = state.changed;
                        // Groups are walked in order, so ids keeps the displayed order across
                        // days.
                        for (const GroupedContent& group : state.groups) {
                            for (const AppointmentDetails& row : group.appointments)
                                entry.ids.append(row.bookingappointment_id);
                        }
                    }
                },
                bloc.state());
            entries.append(entry);
        });
    }

    // The kind of each recorded entry, in emission order, for comparing against the expected state
    // sequence.
    QStringList kinds() const {
        QStringList result;
        for (const Entry& entry : entries)
            result.append(entry.kind);
        return result;
    }

    QList<Entry> entries;
};

// std::get throws bad_variant_access if the bloc is not in Loaded, so callers use it only after a
// load.
const list::Loaded& loaded(const ListBloc& bloc) {
    return std::get<list::Loaded>(bloc.state());
}

// Comparing sets ignores order, and any duplicate ids collapse into one.
QSet<QString> idSet(const QStringList& ids) {
    return QSet<QString>(ids.begin(), ids.end());
}

// The ids the stand-in lists for a filter word on today, in any order.
QSet<QString> listed(StandInHome& home, const QString& flag) {
    QSet<QString> ids;
    // appDate is stored as an MM/dd/yyyy string, so today is formatted the same way before the
    // strings are compared.
    const QString today = Clock::now().date().toString(QStringLiteral("MM/dd/yyyy"));
    for (const QJsonValue& row : home.appointments()) {
        const QJsonObject object = row.toObject();
        // The filter is passed as a one-key object, {flag: 1}, the same shape the list request
        // uses.
        if (object.value(QLatin1StringView("appDate")).toString() == today &&
            StandInHome::listedBy(object, QJsonObject{{flag, 1}}))
            ids.insert(object.value(QLatin1StringView("bookingappointment_id")).toString());
    }
    return ids;
}

// An event with an empty first member, the filter label, and the fixture clock's current time.
list::FecthList fetchOf(const QString& label) {
    return list::FecthList{{}, label, Clock::now()};
}

// The pane's list passed in is the bloc's current Loaded groups, so the bloc must already be
// Loaded.
list::CheckList checkOf(const ListBloc& bloc, const QString& label) {
    return list::CheckList{{}, loaded(bloc).groups, label, Clock::now()};
}

// Loads the first list and waits for it.
bool loadFirst(ListBloc& bloc, const Recorder& recorder, const QString& label = QStringLiteral("All (9)")) {
    // Counting from the current size keeps an earlier Loaded entry from satisfying the wait.
    const qsizetype before = recorder.entries.size();
    bloc.add(fetchOf(label));
    return QTest::qWaitFor(
        [&] { return recorder.entries.size() > before && recorder.entries.last().kind == QLatin1String("Loaded"); },
        5000);
}

// row is taken by value, so the caller's object is left unchanged.
QJsonObject withStatus(QJsonObject row, const char* status) {
    row.insert(QStringLiteral("status"), QString::fromLatin1(status));
    return row;
}

} // namespace

class TestHomeServicesList : public QObject {
    Q_OBJECT

private slots:
    void fullReloadLoadsCountersThenTheList() {
        HomeServicesFixture fixture;
        // Clearing the stored counters lets the later check prove this reload filled them.
        getIt<LocalDatas>().countData = CountList{};
        ListBloc bloc;
        // Before any event the bloc already reports Loading.
        QVERIFY(std::holds_alternative<list::Loading>(bloc.state()));
        Recorder recorder(bloc);

        QVERIFY(loadFirst(bloc, recorder));

        // A fetch emits Loading again even though the bloc already starts in Loading.
        QCOMPARE(recorder.kinds(), (QStringList{QStringLiteral("Loading"), QStringLiteral("Loaded")}));
        QVERIFY(recorder.entries.last().changed);
        QCOMPARE(idSet(recorder.entries.last().ids), listed(fixture.home(), QStringLiteral("all")));
        // The counters were asked for the same day, before the list.
        const QList<StandInRequest> sent = fixture.server().requests();
        // Exactly two requests: one for counters, then one for the list, with nothing repeated.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(StandInServer::keyOf(sent.at(0)), kCounts);
        QCOMPARE(StandInServer::keyOf(sent.at(1)), kList);
        QCOMPARE(fixture.lastBody(kCounts).value(QLatin1StringView("selDate")),
                 fixture.lastBody(kList).value(QLatin1StringView("selDate")));
        // The counters filled in LocalDatas come from that counts answer.
        QVERIFY(getIt<LocalDatas>().countData.unread_count > 0);
        // Newest day first; the sample day has only today.
        QCOMPARE(loaded(bloc).groups.size(), 1);
        QCOMPARE(loaded(bloc).groups.first().day.date(), Clock::now().date());
    }

    // Offline, the fetch fails at once without sending anything.
    void offlineReloadAsksNothing() {
        HomeServicesFixture fixture;
        getIt<LocalDatas>().isInternetOn = false;
        ListBloc bloc;
        Recorder recorder(bloc);

        bloc.add(fetchOf(QStringLiteral("All")));

        // ErrorLoading comes synchronously inside add, with no Loading before it.
        QCOMPARE(recorder.kinds(), QStringList{QStringLiteral("ErrorLoading")});
        // The wait gives any late request time to show up in the server's log.
        QTest::qWait(50);
        QCOMPARE(fixture.server().requests().size(), 0);
    }

    void failedReloadIsNotAnEmptyDay() {
        HomeServicesFixture fixture;
        // A 500 on the list request must end in ErrorLoading, not in an empty Loaded list.
        fixture.server().setFault(kList, StandInFault::withStatus(500));
        ListBloc bloc;
        Recorder recorder(bloc);

        bloc.add(fetchOf(QStringLiteral("All")));

        QTRY_COMPARE(recorder.kinds(), (QStringList{QStringLiteral("Loading"), QStringLiteral("ErrorLoading")}));
    }

    // What a re-check shows, by what the server answers compared with the pane's list.
    void recheck_data() {
        // One word per row selects how the fixture's data or server is changed before the check.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("kinds"); // states emitted by the re-check
        QTest::addColumn<bool>("changed");

        QTest::newRow("nothing changed: no new state, no rebuild") << "none" << QStringList{} << false;
        QTest::newRow("a status moved: new list, no animation") << "status" << QStringList{"Loaded"} << false;
        QTest::newRow("one visit gone, another come: same count, no animation")
            << "swap" << QStringList{"Loaded"} << false;
        QTest::newRow("a visit more: animated") << "add" << QStringList{"Loaded"} << true;
        QTest::newRow("server error: the list stays") << "error" << QStringList{} << false;
        QTest::newRow("connection dropped: the list stays") << "dropped" << QStringList{} << false;
    }

    // Loads once with the defaults, then clears the recorder so only the re-check's emissions are
    // compared.
    void recheck() {
        QFETCH(QString, change);
        QFETCH(QStringList, kinds);
        QFETCH(bool, changed);
        HomeServicesFixture fixture;
        ListBloc bloc;
        Recorder recorder(bloc);
        QVERIFY(loadFirst(bloc, recorder));
        const QStringList shown = recorder.entries.last().ids;
        recorder.entries.clear();

        StandInHome& home = fixture.home();
        // Emma's row is captured before any change; the swap case finds it by equality and
        // replaces it.
        const QJsonObject emma = rowNamed(home.appointments(), QStringLiteral("Emma Johnson"));
        if (change == QLatin1String("status")) {
            // Only the status changes, so the same ids come back but in a new list, and the row
            // count stays the same.
            home.replaceAppointment(
                withStatus(rowNamed(home.appointments(), QStringLiteral("Liam O&#039;Brien")), "3"));
        } else if (change == QLatin1String("swap")) {
            // Id 777 replaces Emma's row, so the count stays the same while the ids differ.
            QJsonObject other = StandInHome::sampleRow(QStringLiteral("777"), Clock::now().date());
            other.insert(QStringLiteral("is_read"), QStringLiteral("0"));
            QJsonArray rows = home.appointments();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (rows.at(i).toObject() == emma)
                    rows.replace(i, other);
            }
            home.setAppointments(rows);
        } else if (change == QLatin1String("add")) {
            // Id 778 is new, so the row count grows and the row expects changed true.
            home.replaceAppointment(StandInHome::sampleRow(QStringLiteral("778"), Clock::now().date()));
        } else if (change == QLatin1String("error")) {
            fixture.server().setFault(kList, StandInFault::withStatus(500));
        } else if (change == QLatin1String("dropped")) {
            fixture.server().setFault(kList, StandInFault::dropped());
        }
        const int countsBefore = fixture.server().countFor(kCounts);
        const int listsBefore = fixture.server().countFor(kList);

        // Created before the check is sent, so it counts only outcomes taken in from here on.
        TakenAnswers taken;
        bloc.add(checkOf(bloc, QStringLiteral("All (9)")));
        // The client takes in one outcome; a dropped connection may still be resent by Qt itself, so the
        // stand-in may see it twice.
        QTRY_VERIFY(fixture.server().countFor(kList) >= listsBefore + 1);
        QTRY_VERIFY(taken.count() >= 1);

        QTRY_COMPARE(recorder.kinds(), kinds);
        QCOMPARE(fixture.server().countFor(kCounts), countsBefore); // a re-check leaves the counters alone
        // When nothing is emitted, the earlier list must still be in place with one day and the
        // same number of rows as shown.
        if (kinds.isEmpty()) {
            QCOMPARE(std::get<list::Loaded>(bloc.state()).groups.size(), 1);
            QCOMPARE(ListBloc::countAppointments(loaded(bloc).groups), shown.size());
            return;
        }
        // Only an added visit sets changed; a status move or a swap rebuilds the list without it.
        QCOMPARE(recorder.entries.last().changed, changed);
        QCOMPARE(idSet(recorder.entries.last().ids), listed(home, QStringLiteral("all")));
    }

    void recheckBringsBackAListAfterAnOfflineReload() {
        HomeServicesFixture fixture;
        ListBloc bloc;
        Recorder recorder(bloc);
        // The flag is set after the bloc is built and before the fetch.
        getIt<LocalDatas>().isInternetOn = false;
        bloc.add(fetchOf(QStringLiteral("All")));
        // The check is synchronous because an offline fetch fails inside add.
        QVERIFY(std::holds_alternative<list::ErrorLoading>(bloc.state()));

        // The pane's list was empty, so any visit now is a change.
        bloc.add(list::CheckList{{}, {}, QStringLiteral("All"), Clock::now()});
        // The re-check sends its request even though the last reload failed offline; the test does
        // not restore isInternetOn.
        QTRY_COMPARE(recorder.kinds(), (QStringList{QStringLiteral("ErrorLoading"), QStringLiteral("Loaded")}));
        QVERIFY(recorder.entries.last().changed);
    }

    void newerReloadWinsOverASlowerOlderOne() {
        HomeServicesFixture fixture;
        ListBloc bloc;
        Recorder recorder(bloc);
        // From here the server keeps list requests unanswered until they are released.
        fixture.server().hold(kList);

        bloc.add(fetchOf(QStringLiteral("All (9)")));
        QTRY_COMPARE(fixture.server().heldCount(kList), 1);
        // The second fetch is sent while the first is still held; both Loading states are emitted.
        bloc.add(fetchOf(QStringLiteral("Deleted (1)")));
        QTRY_COMPARE(fixture.server().heldCount(kList), 2);
        // The Deleted request is answered first, as the expected ids at the end show.
        QVERIFY(fixture.server().release(kList, 1));
        QTRY_COMPARE(recorder.kinds().count(QStringLiteral("Loaded")), 1);
        // The answer for the older filter arrives afterwards and is dropped.
        TakenAnswers taken;
        // The older All answer arrives now; waiting on taken ensures the client has processed it
        // before the final checks.
        fixture.server().releaseAll(kList);
        QTRY_COMPARE(taken.count(), 1);

        // Only one Loaded appears, so the older answer was dropped rather than shown over the
        // newer list.
        QCOMPARE(recorder.kinds(), (QStringList{"Loading", "Loading", "Loaded"}));
        QCOMPARE(idSet(recorder.entries.last().ids), listed(fixture.home(), QStringLiteral("deleted")));
    }

    void recheckForAnOlderFilterIsDropped() {
        HomeServicesFixture fixture;
        ListBloc bloc;
        Recorder recorder(bloc);
        QVERIFY(loadFirst(bloc, recorder));
        // Held after loadFirst, so the first load answers normally.
        fixture.server().hold(kList);

        // The timer's check for "All" is on its way when the provider picks another filter.
        bloc.add(checkOf(bloc, QStringLiteral("All (9)")));
        QTRY_COMPARE(fixture.server().heldCount(kList), 1);
        bloc.add(fetchOf(QStringLiteral("Paused (3)")));
        QTRY_COMPARE(fixture.server().heldCount(kList), 2);
        QVERIFY(fixture.server().release(kList, 1));
        // Two Loaded entries in total: the first load and the Paused list; the older All check
        // adds none.
        QTRY_COMPARE(recorder.kinds().count(QStringLiteral("Loaded")), 2);
        TakenAnswers taken;
        fixture.server().releaseAll(kList);
        QTRY_COMPARE(taken.count(), 1);

        QCOMPARE(recorder.kinds(), (QStringList{"Loading", "Loaded", "Loading", "Loaded"}));
        QCOMPARE(idSet(recorder.entries.last().ids), listed(fixture.home(), QStringLiteral("paused")));
    }

    void newerRecheckWinsOverASlowerOlderOne() {
        HomeServicesFixture fixture;
        ListBloc bloc;
        Recorder recorder(bloc);
        QVERIFY(loadFirst(bloc, recorder));
        // The check is built once from the first list and sent twice, so both requests carry the
        // same pane list.
        const list::CheckList check = checkOf(bloc, QStringLiteral("All (9)"));
        recorder.entries.clear();
        fixture.server().hold(kList);

        // The server's data is changed only after this request is held, so its answer lacks 779.
        bloc.add(check); // answered from the day before the change, but late
        QTRY_COMPARE(fixture.server().heldCount(kList), 1);
        // Row 779 is added between the two checks, so only the second answer includes it.
        fixture.home().replaceAppointment(StandInHome::sampleRow(QStringLiteral("779"), Clock::now().date()));
        bloc.add(check);
        QTRY_COMPARE(fixture.server().heldCount(kList), 2);
        QVERIFY(fixture.server().release(kList, 1));
        // The newer check's answer gives the one emission, holding 779 with changed true.
        QTRY_COMPARE(recorder.entries.size(), 1);
        TakenAnswers taken;
        fixture.server().releaseAll(kList);
        QTRY_COMPARE(taken.count(), 1);

        // Still one entry after the older answer is taken in, so the stale check emitted nothing.
        QCOMPARE(recorder.entries.size(), 1);
        QVERIFY(recorder.entries.last().ids.contains(QStringLiteral("779")));
        QVERIFY(recorder.entries.last().changed);
    }

    void recheckPollsEveryFiveScaledSeconds() {
        HomeServicesFixture fixture;
        // 0.02 times 5 s gives the 100 ms interval checked below.
        Delays::setScale(0.02); // 5 s -> 100 ms
        ListBloc bloc;
        Recorder recorder(bloc);
        QVERIFY(loadFirst(bloc, recorder));
        const int listsBefore = fixture.server().countFor(kList);
        recorder.entries.clear();
        QObject pane;
        int built = 0;
        QElapsedTimer sinceStart;
        qint64 firstAfter = -1;
        sinceStart.start();
        QTimer* timer = bloc.startRechecks(&pane, [&] {
            if (built++ == 0)
                firstAfter = sinceStart.elapsed();
            return checkOf(bloc, QStringLiteral("Unread (3)"));
        });
        // The timer is parented to the pane, so it goes away when the pane does.
        QCOMPARE(timer->parent(), &pane);
        QCOMPARE(timer->interval(), 100);
        // Nothing is built at start; the first check waits a full period.
        QCOMPARE(built, 0);

        QTRY_VERIFY(built > 0);
        // 95 rather than 100 leaves a little slack for timer precision.
        QVERIFY2(firstAfter >= 95, "the first check comes a period after the start, not at once");
        // At least three polls must reach the server within 3 s.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.server().countFor(kList) >= listsBefore + 3, 3000);
        // The label "Unread (3)" is sent as un_read set to 1.
        QCOMPARE(fixture.lastBody(kList).value(QLatin1StringView("un_read")), QJsonValue(1));
        // Polling re-checks never put the pane back into Loading.
        QVERIFY(!recorder.kinds().contains(QStringLiteral("Loading")));

        // Deleting the timer stops the polling.
        delete timer;
        const int stopped = fixture.server().countFor(kList);
        // 300 ms is three periods, long enough that polling still running would show more than one
        // extra request.
        QTest::qWait(300);
        QVERIFY(fixture.server().countFor(kList) <= stopped + 1); // at most one that was already on its way
    }
};

QTEST_MAIN(TestHomeServicesList)
#include "test_home_services_list.moc"
