/*
 * Tests CardActionBloc and the ListBloc re-check timer against the server and appointments held by
 * HomeServicesFixture. A data-driven case runs one card action through the bloc, answering the
 * deletion question when the action asks one, then checks three things: the state words StateLog
 * recorded, the banners and refusals RecordingUserMessages received, and how many delete and
 * counter requests reached the server. FailingActions wraps the real AppointmentCardActions so
 * that one step throws after its request has gone out. Other cases check that an offline action
 * only shows a transient message, and that timer ticks build no re-check while an earlier answer
 * is still pending.
 */
#include "home_services_fixture.h"
#include "recording_user_messages.h"

#include "Bloc/home_screen_pc/appointment_card_actions.h"
#include "Bloc/home_screen_pc/card_action_bloc.h"
#include "Bloc/list/list_bloc.h"
#include "Services/api_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <stdexcept>

using namespace std::chrono_literals;
using test_support::HomeServicesFixture;
using test_support::RecordingUserMessages;
using Action = AppointmentCardActions::Action;

namespace {

const QString kList = QStringLiteral("getAppointmentList");
const QString kCounts = QStringLiteral("get_dropdown_counts_2");
const QString kDelete = QStringLiteral("deleteSoapNote");

// The server work with one step that fails the way a programming error would.
class FailingActions : public AppointmentCardActions {
public:
    // None throws nowhere; Action throws after run; Counts throws after refreshCounts.
    enum class Step { None, Action, Counts };

    FailingActions(ApiServices& api, Step failing)
        : AppointmentCardActions(api)
        , m_failing(failing) {}

    QCoro::Task<bool> run(Action action, QString appointmentId) override {
        // The base call runs first, so the request really reaches the server before the throw, and
        // the server counts still see it.
        const bool accepted = co_await AppointmentCardActions::run(action, std::move(appointmentId));
        if (m_failing == Step::Action)
            throw std::runtime_error("the action failed");
        co_return accepted;
    }
    QCoro::Task<> refreshCounts(std::optional<QDateTime> day) override {
        // The counter request is sent before the throw, so the "failing counters" row still
        // expects one counts request.
        co_await AppointmentCardActions::refreshCounts(std::move(day));
        if (m_failing == Step::Counts)
            throw std::runtime_error("the counters failed");
    }

private:
    Step m_failing;
};

// The states a card action goes through, as short words.
struct StateLog {
    explicit StateLog(CardActionBloc& bloc) {
        // The bloc is the connection's context object, so the lambda is disconnected when the bloc
        // is destroyed.
        QObject::connect(&bloc, &CardActionBloc::stateChanged, &bloc, [this, &bloc] {
            std::visit(
                [this](const auto& state) {
                    using S = std::decay_t<decltype(state)>;
                    // Working maps to "asking" or "working" by askingDeletion, Ended maps to
                    // "ended" or "ended early" by countsRefreshed, and every other alternative is
                    // logged as "idle".
                    if constexpr (std::is_same_v<S, card_action::Working>)
                        seen.append(state.askingDeletion ? QStringLiteral("asking") : QStringLiteral("working"));
                    else if constexpr (std::is_same_v<S, card_action::Ended>)
                        seen.append(state.countsRefreshed ? QStringLiteral("ended") : QStringLiteral("ended early"));
                    else
                        seen.append(QStringLiteral("idle"));
                },
                bloc.state());
        });
    }

    QStringList seen;
};

// Builds a run event for today, taking the day from the clock when it is called.
card_action::RunCardAction runOf(Action action, const QString& id) {
    card_action::RunCardAction run;
    run.action = action;
    run.appointmentId = id;
    run.day = QDateTime::currentDateTime();
    return run;
}

// The id of the first appointment in the fixture's data, used as the card being acted on.
QString firstId(HomeServicesFixture& fixture) {
    return fixture.home()
        .appointments()
        .first()
        .toObject()
        .value(QLatin1StringView("bookingappointment_id"))
        .toString();
}

} // namespace

class TestHomeServicesControllers : public QObject {
    Q_OBJECT

private slots:
    void cardActionFlow_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("failing");
        QTest::addColumn<int>("answer"); // deletion: -1 not asked, 0 declined, 1 confirmed
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("banners");
        QTest::addColumn<QStringList>("refusals");

        // Step values travel through the data table as ints and are cast back in cardActionFlow.
        const int none = int(FailingActions::Step::None);
        QTest::newRow("read: banner after the counters")
            << int(Action::Read) << none << -1 << QStringList{"working", "ended"} << QStringList{"Added to Read"}
            << QStringList{};
        QTest::newRow("deletion confirmed")
            << int(Action::Delete) << none << 1 << QStringList{"asking", "working", "ended"}
            << QStringList{"Deleted Successfully."} << QStringList{};
        QTest::newRow("deletion declined: nothing sent, nothing said")
            << int(Action::Delete) << none << 0 << QStringList{"asking", "ended early"} << QStringList{}
            << QStringList{};
        QTest::newRow("failing action: something went wrong, loader closed")
            << int(Action::Restore) << int(FailingActions::Step::Action) << -1 << QStringList{"working", "ended early"}
            << QStringList{} << QStringList{"Something went wrong !"};
        // Here the delete is confirmed and sent and the counters are asked for, but the counters
        // then throw, so the flow ends early with a refusal.
        QTest::newRow("failing counters after a deletion") << int(Action::Delete) << int(FailingActions::Step::Counts)
                                                           << 1 << QStringList{"asking", "working", "ended early"}
                                                           << QStringList{} << QStringList{"Something went wrong !"};
    }

    void cardActionFlow() {
        QFETCH(int, action);
        QFETCH(int, failing);
        QFETCH(int, answer);
        QFETCH(QStringList, states);
        QFETCH(QStringList, banners);
        QFETCH(QStringList, refusals);
        HomeServicesFixture fixture;
        RecordingUserMessages messages;
        // FailingActions is built on the registry's ApiServices so its requests go to the
        // fixture's server.
        FailingActions actions(getIt<ApiServices>(), FailingActions::Step(failing));
        CardActionBloc bloc(actions, getIt<LocalDatas>(), messages);
        StateLog log(bloc);
        const QString id = firstId(fixture);

        // For Delete the bloc only asks and waits for AnswerDeletion; the other actions go
        // straight to working.
        bloc.add(runOf(Action(action), id));
        if (answer >= 0) {
            // The check is synchronous: right after add, only the question has been emitted.
            QCOMPARE(log.seen, QStringList{QStringLiteral("asking")});
            // Gives any premature request time to reach the server before it is counted.
            QTest::qWait(30);
            QCOMPARE(fixture.server().countFor(kDelete), 0); // nothing before the answer
            card_action::AnswerDeletion given;
            given.confirmed = answer == 1;
            bloc.add(given);
        }
        // Every row, including the declined and failing ones, must settle in Ended.
        QTRY_VERIFY(std::holds_alternative<card_action::Ended>(bloc.state()));

        QCOMPARE(log.seen, states);
        QCOMPARE(messages.banners, banners);
        QCOMPARE(messages.refusals, refusals);
        QCOMPARE(fixture.server().countFor(kDelete), action == int(Action::Delete) && answer == 1 ? 1 : 0);
        // Counts are asked unless the deletion was declined or the action itself threw; for
        // example, Read with answer -1 and Step::None gives true and one request.
        const bool countsAsked = answer != 0 && FailingActions::Step(failing) != FailingActions::Step::Action;
        QCOMPARE(fixture.server().countFor(kCounts), countsAsked ? 1 : 0);
    }

    // With isInternetOn false, each add must show a transient message and nothing else.
    void offlineCardActionOnlySaysSo() {
        HomeServicesFixture fixture;
        getIt<LocalDatas>().isInternetOn = false;
        RecordingUserMessages messages;
        AppointmentCardActions actions(getIt<ApiServices>());
        CardActionBloc bloc(actions, getIt<LocalDatas>(), messages);
        QSignalSpy states(&bloc, &CardActionBloc::stateChanged);

        bloc.add(runOf(Action::Delete, firstId(fixture)));
        bloc.add(runOf(Action::Read, firstId(fixture)));

        QCOMPARE(messages.transients, (QStringList{"You are offline now !", "You are offline now !"}));
        // The count is checked at once, so both messages were given synchronously inside add.
        QCOMPARE(states.count(), 0); // no loader, no question, no reload
        // The wait lets any stray request arrive before the server's log is checked.
        QTest::qWait(30);
        QVERIFY(fixture.server().requests().isEmpty());
    }

    void recheckSkipsTicksWhileItsAnswerIsOnItsWay() {
        // The answer below waits 3 s; the client waits longer for it.
        HomeServicesFixture fixture(test_support::ProtocolFixture::Options{false, 10s, 10s});
        // The scale shortens the re-check period so enough ticks fit inside the 3 s delay.
        Delays::setScale(0.004); // 5 s -> 20 ms
        ListBloc bloc(getIt<LocalDatas>(), getIt<ApiServices>());
        list::FecthList first;
        first.statusLabel = QStringLiteral("All");
        first.day = QDateTime::currentDateTime();
        bloc.add(first);
        QTRY_VERIFY(std::holds_alternative<list::Loaded>(bloc.state()));
        const int before = fixture.server().countFor(kList);
        // The fault is set only after the first load, so that load answers at once and only
        // re-checks are delayed.
        fixture.server().setFault(kList, StandInFault::delayed(3000ms));

        QObject pane;
        int asked = 0;
        // The builder is called only when a tick actually sends a check, so asked counts checks
        // built, not ticks.
        QTimer* timer = bloc.startRechecks(&pane, [&] {
            ++asked;
            return list::CheckList{
                {}, std::get<list::Loaded>(bloc.state()).groups, QStringLiteral("All"), QDateTime::currentDateTime()};
        });
        QSignalSpy ticks(timer, &QTimer::timeout);
        // The first tick sends one list request, whose answer is held back for 3 s.
        QTRY_COMPARE(fixture.server().countFor(kList), before + 1);
        const int ticksBefore = ticks.count();
        // Ten more ticks while that answer is on its way.
        QTRY_VERIFY(ticks.count() >= ticksBefore + 10);
        // Ten ticks went by without the builder being called again, so ticks are skipped while an
        // answer is pending.
        QCOMPARE(asked, 1);
        QCOMPARE(fixture.server().countFor(kList), before + 1);

        // Once it is answered, the ticks ask again.
        fixture.server().clearFaults();
        // The long timeout covers the delayed answer still on its way before the next tick can
        // ask.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.server().countFor(kList) >= before + 2, 15000);
        QVERIFY(asked >= 2);
    }
};

QTEST_MAIN(TestHomeServicesControllers)
#include "test_home_services_controllers.moc"
