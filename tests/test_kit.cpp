/*
 * Qt Test suite that checks the app's core kit: the service registry, the runTask helper, startup
 * bindings, the session record, a Bloc and the Navigator. Each private slot is a standalone test
 * run by QTEST_MAIN, and most build a test_support::AppFixture that lives for the length of the
 * test. runTask drives a coroutine on the event loop and yields an optional that is empty when the
 * task did not finish in time, so tests use it both to read results and to catch hangs. The
 * anonymous namespace supplies the types, events and page factory that the registry, bloc and
 * navigator tests register, dispatch and push.
 */
#include "app_fixture.h"
#include "run_task.h"

#include "Bloc/bloc.h"
#include "Bloc/theme/details_bloc.h"
#include "Bloc/theme/theme_bloc.h"
#include "Services/api_services.h"
#include "Services/audio_session_manager.h"
#include "Services/bindings.h"
#include "Services/hive_services.h"
#include "Services/local_auth_services.h"
#include "Services/local_datas.h"
#include "Services/secure_store.h"
#include "Services/service_registry.h"
#include "Utils/chat_listener.h"
#include "Utils/delays.h"
#include "Utils/navigator.h"
#include "Utils/network_connection_checker.h"

#include "audio_session/pulse_audio_session.h"
#include "plugin_registry.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorosignal.h>

using test_support::runTask;

namespace {

// Counts constructions in a static so the registry test can tell whether a lazy singleton's
// factory has run yet.
struct Counter {
    // Inline static: one count shared by every Counter, which persists across tests until reset.
    static inline int constructed = 0;
    Counter() { ++constructed; }
};
// First and Second are distinct types to register, and Second's value shows which of two
// registrations won.
struct First {};
struct Second {
    int value = 0;
};

// Applied at once by CounterBloc's handler.
struct Increment {
    int by = 1;
};
// Applied only after a one-second Delays::wait, which the bloc test scales down.
struct SlowIncrement {
    int by = 1;
};

// Waits for a timer that nobody starts.
QCoro::Task<> neverEnds(QTimer* idle) {
    // The coroutine stays suspended here for good, so the wait ends only when runTask's 50 ms
    // limit passes.
    co_await qCoro(idle, &QTimer::timeout);
}

// Int state starting at 0, with one handler per event type registered in the constructor through
// on<E>.
class CounterBloc : public Bloc<int> {
public:
    CounterBloc()
        : Bloc<int>(0) {
        // Emits synchronously, so the state already holds the sum when add() returns, which the
        // bloc test checks straight after adding.
        on<Increment>([this](Increment event) { emitState(state() + event.by); });
        // Returns the handler's Task to the bloc instead of awaiting it here, so a slow increment
        // does not hold back later events.
        on<SlowIncrement>([this](SlowIncrement event) { return slowIncrement(event); });
    }

private:
    QCoro::Task<> slowIncrement(SlowIncrement event) {
        // Tracks whether the bloc is destroyed during the wait, since the coroutine resumes after
        // the delay on its own.
        QPointer self(this);
        co_await Delays::wait(std::chrono::seconds(1));
        // A destroyed bloc must not be touched, so the coroutine ends without emitting.
        if (!self)
            co_return;
        // Reached even after close(), and the bloc test expects an emit made then to change
        // nothing.
        emitState(state() + event.by);
    }
};

// A page whose controller must be closed with its route.
PageRoute makePageWithBloc(const RouteSettings& settings) {
    // The page's object name is its route name, so tests can read
    // stack.currentWidget()->objectName().
    auto page = std::make_unique<QLabel>(settings.name);
    page->setObjectName(settings.name);
    auto* bloc = new CounterBloc;
    // Parenting the bloc to the page ties its life to the page and lets findChild<BlocBase*>
    // locate it from the current page.
    bloc->setParent(page.get());
    return {std::move(page), RouteTransition::Default};
}

} // namespace

class TestKit : public QObject {
    Q_OBJECT

private slots:
    void registryKeepsOrderAndFirstRegistration() {
        test_support::AppFixture fixture;
        ServiceRegistry& registry = serviceRegistry();
        // The count is static and outlives earlier tests, so it is zeroed before the lazy
        // registration is judged.
        Counter::constructed = 0;

        QVERIFY(registry.registerSingleton(std::make_unique<First>()));
        QVERIFY(registry.registerLazySingleton<Counter>([] { return std::make_unique<Counter>(); }));
        QVERIFY(registry.registerSingleton(std::make_unique<Second>(Second{7})));
        // A second Second is refused with false, and the first value (7) stays registered.
        QVERIFY(!registry.registerSingleton(std::make_unique<Second>(Second{9})));

        // Three entries, not four: First, Counter, Second, so the refused registration is not
        // recorded and index 1 is Counter.
        QCOMPARE(registry.registrationOrder().size(), 3);
        QVERIFY(registry.registrationOrder().at(1).contains(QStringLiteral("Counter")));
        QCOMPARE(getIt<Second>().value, 7);

        // Registering lazily must not call the factory.
        QCOMPARE(Counter::constructed, 0);
        QVERIFY(!registry.isConstructed<Counter>());
        // The first getIt builds the Counter, and the second returns that same object, so the
        // count ends at 1.
        Counter* a = &getIt<Counter>();
        Counter* b = &getIt<Counter>();
        QCOMPARE(a, b);
        QCOMPARE(Counter::constructed, 1);
    }

    void aTaskThatNeverEndsFailsItsTest() {
        QTimer idle;
        // Marks the failure that runTask records as expected, and Continue lets the test go on to
        // check the returned value.
        QEXPECT_FAIL("", "runTask reports the hung task as the test's failure", Continue);
        const bool finished = runTask(neverEnds(&idle), std::chrono::milliseconds(50));
        QVERIFY(!finished);
    }

    void startupOpensTheStoreBeforeTheFirstScreenReadsIt() {
        test_support::AppFixture fixture;
        // An earlier run chose the dark theme.
        {
            // Scoped so this store is destroyed before bindings() opens its own on the same data.
            HiveServices earlier(std::make_unique<KeychainSecureStore>());
            const auto opened = runTask(earlier.openBoxes());
            // The task finished and its result holds nothing, which these tests treat as success.
            QVERIFY(opened && !*opened);
            // value_or(false) makes a task that never finished fail the check as well.
            QVERIFY(runTask(earlier.storeTheme(false)).value_or(false));
        }

        const auto outcome = runTask(bindings());
        QVERIFY(outcome.has_value());
        // The outer optional shows bindings() finished, and the empty inner one shows it returned
        // nothing.
        QVERIFY(!outcome->has_value());

        // The window opens in the stored theme: the store was open before the theme was chosen.
        QVERIFY(getIt<HiveServices>().isOpen());
        QVERIFY(getIt<ThemeBloc>().isDark());
        // The dark theme stored earlier is what ThemeBloc picked up, which it can only do if the
        // store was already open.
        QVERIFY(!getIt<ThemeBloc>().storedLight());
        // What the first screens and the platform side take from the registry is there.
        QVERIFY(serviceRegistry().isRegistered<ApiServices>());
        QVERIFY(serviceRegistry().isRegistered<LocalDatas>());
        QVERIFY(serviceRegistry().isRegistered<LocalAuthServices>());
        QVERIFY(serviceRegistry().isRegistered<NetworkConnectionChecker>());
        QVERIFY(serviceRegistry().isRegistered<DetailsBloc>());
        // No chat connection is opened before the chat is.
        QVERIFY(serviceRegistry().isRegistered<ChatListener>());
        QVERIFY(!serviceRegistry().isConstructed<ChatListener>());

        // The audio session was set for speech before anything after it was registered.
        auto* session = static_cast<PulseAudioSession*>(pluginRegistry().get<AudioSessionPlugin>()->instance().get());
        QVERIFY(session->applied().has_value());
        QCOMPARE(session->applied()->mode, QStringLiteral("spokenAudio"));
        QCOMPARE(session->applied()->categoryOptions, 4);
        QCOMPARE(qgetenv("PULSE_PROP"), QByteArrayLiteral("media.role=phone"));
    }

    void sessionRecordStartsAndResetsAsSpecified() {
        test_support::AppFixture fixture;
        // A store that is not open: the record is reset all the same.
        serviceRegistry().registerSingleton(std::make_unique<HiveServices>(std::make_unique<KeychainSecureStore>()));
        LocalDatas datas;
        QCOMPARE(datas.patientTypes, QStringList{QStringLiteral("New Patient")});
        QVERIFY(!datas.isInternetOn);
        QVERIFY(!datas.jwt);

        datas.jwt = QStringLiteral("token");
        datas.offlineAudioCount = 3;
        datas.isInternetOn = true;
        datas.homeReached = true;
        datas.uploadingIds << QStringLiteral("12");
        datas.patientTypes = QStringList{QStringLiteral("New Patient"), QStringLiteral("Follow Up")};
        datas.countData.read_count = 4;

        // deleteAllDatas finishes with false here, and the checks that follow show which fields
        // were reset.
        QCOMPARE(runTask(datas.deleteAllDatas()), std::optional(false));
        QVERIFY(!datas.jwt);
        QCOMPARE(datas.offlineAudioCount, 0);
        QVERIFY(!datas.homeReached);
        QVERIFY(datas.uploadingIds.isEmpty());
        QCOMPARE(datas.countData.read_count, 0);
        // Log-out keeps what is not the provider's.
        QVERIFY(datas.isInternetOn);
        QCOMPARE(datas.patientTypes.size(), 2);
    }

    void blocRunsHandlersConcurrentlyAndGoesQuietWhenClosed() {
        // At this scale the one-second wait shrinks to about 1 ms, and the scale is set back to
        // 1.0 at the end.
        Delays::setScale(0.001);
        CounterBloc bloc;
        QSignalSpy changes(&bloc, &BlocBase::stateChanged);

        bloc.add(SlowIncrement{10});
        bloc.add(Increment{1}); // not held back by the slow handler
        // The slow handler is still waiting while Increment has already run: 0 + 1 = 1.
        QCOMPARE(bloc.state(), 1);
        // Once the slow handler resumes: 1 + 10 = 11.
        QTRY_COMPARE(bloc.state(), 11);

        bloc.add(SlowIncrement{5});
        // Closing right after adding SlowIncrement{5}: 20 ms later, well past the scaled delay,
        // the state is still 11 and only two changes (1 and 11) were signalled.
        bloc.close();
        QTest::qWait(20);
        QCOMPARE(bloc.state(), 11);
        QCOMPARE(changes.size(), 2);
        Delays::setScale(1.0);
    }

    void navigatorAwaitsResultsAndClosesControllersWithTheirRoute() {
        QStackedWidget stack;
        Navigator navigator(&stack, &makePageWithBloc);
        navigator.pushNamed(QStringLiteral("/"));
        // With only one route, canPop is false and pop() refuses, returning false.
        QVERIFY(!navigator.canPop());
        QVERIFY(!navigator.pop()); // the last route stays

        RouteFuture child = navigator.pushNamed(QStringLiteral("/child"));
        // QPointer because the page's bloc may be deleted together with the page when the route
        // goes.
        QPointer<BlocBase> childBloc = navigator.currentPage()->findChild<BlocBase*>();
        QVERIFY(childBloc);
        QCOMPARE(stack.currentWidget()->objectName(), QStringLiteral("/child"));

        // Posted with a zero delay so the pop runs after runTask has started waiting on
        // child.result().
        QTimer::singleShot(0, &navigator, [&] { navigator.pop(QStringLiteral("picked")); });
        const std::optional<QVariant> result = runTask(child.result());
        QVERIFY(result.has_value());
        QCOMPARE(result->toString(), QStringLiteral("picked"));
        // Passes whether the bloc was deleted with its page or merely closed.
        QVERIFY(!childBloc || childBloc->isClosed());
        QCOMPARE(navigator.currentRouteName(), QStringLiteral("/"));

        // The stack is ["/"]: /a is pushed and its future kept, then /b is pushed and replaced by
        // /c.
        RouteFuture replaced = navigator.pushNamed(QStringLiteral("/a"));
        navigator.pushNamed(QStringLiteral("/b"));
        navigator.pushReplacementNamed(QStringLiteral("/c"));
        QCOMPARE(navigator.routeNames(),
                 (QStringList{QStringLiteral("/"), QStringLiteral("/a"), QStringLiteral("/c")}));

        // removeAll() lets the new route drop every route beneath it, including /a.
        navigator.pushNamedAndRemoveUntil(QStringLiteral("/home"), Navigator::removeAll());
        QCOMPARE(navigator.routeNames(), QStringList{QStringLiteral("/home")});
        // A route removed without a pop completes with no result.
        const std::optional<QVariant> removed = runTask(replaced.result());
        QVERIFY(removed.has_value());
        QVERIFY(!removed->isValid());
        // The stacked widget holds only the remaining page, so removed pages left it too.
        QCOMPARE(stack.count(), 1);
    }
};

QTEST_MAIN(TestKit)
#include "test_kit.moc"
