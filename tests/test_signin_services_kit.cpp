#include "app_fixture.h"
#include "run_task.h"
#include "signin_fixture.h"

#include "Bloc/otp/otp_bloc.h"
#include "Services/api_services.h"
#include "Services/debouncer.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"
#include "Utils/network_connection_checker.h"
#include "stand_in_server.h"
#include "stand_in_signin_actions.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;
using test_support::runTask;
using test_support::SigninFixture;

namespace {

// kRoot is the path the checker probes. kSpecialties is the action whose request count shows that
// a reload happened.
const QString kRoot = QStringLiteral("/");
const QString kSpecialties = QStringLiteral("getMasterSpecialty");

// The web site's root answers this status from now on.
void siteAnswers(StandInServer& server, int status) {
    // A 200 clears any fault so the server answers normally. Any other status installs a fault,
    // which stays in place until the next call changes it.
    if (status == 200)
        server.clearFault(kRoot);
    else
        server.setFault(kRoot, StandInFault::withStatus(status));
}

// Waits until the checker has broadcast `count` more flags and answers the last one.
bool nextFlags(QSignalSpy& spy, int count) {
    // The target is counted from the spy's current size, so flags recorded earlier don't count.
    // The loop gives up after 500 waits of 20 ms, about ten seconds. A false result means either
    // that too few flags arrived or that the last flag was offline.
    const int target = spy.size() + count;
    for (int i = 0; i < 500 && spy.size() < target; ++i)
        spy.wait(20);
    // The last broadcast's first argument is the online flag.
    return spy.size() >= target && spy.last().first().toBool();
}

QStringList stateNames(const QList<OtpState>& states) {
    // Names are listed in the order of OtpState's alternatives, because index() picks the name. A
    // new alternative needs its name at the same position, or at() goes out of range.
    static const QStringList names{QStringLiteral("OtpInitial"), QStringLiteral("NumberChanged"),
                                   QStringLiteral("OtpLoader"),  QStringLiteral("OtpSent"),
                                   QStringLiteral("OtpWrong"),   QStringLiteral("OtpDone"),
                                   QStringLiteral("OtpError")};
    QStringList out;
    for (const OtpState& state : states)
        out << names.at(static_cast<qsizetype>(state.index()));
    return out;
}

// Every state the controller emits, in order.
struct StateLog {
    explicit StateLog(OtpBloc& bloc) {
        // It reads bloc.state() at each emit rather than taking the signal's arguments. Using bloc
        // as the connection context removes the connection when the bloc is destroyed, so the
        // lambda never runs on a dead bloc.
        QObject::connect(&bloc, &OtpBloc::stateChanged, &bloc, [this, &bloc] { states.append(bloc.state()); });
    }
    QStringList names() const { return stateNames(states); }
    QList<OtpState> states;
};

} // namespace

class TestSigninServicesKit : public QObject {
    Q_OBJECT

private slots:
    // --- connectivity ---

    void probeStatusDecidesTheFlag_data() {
        // In these rows a 500 still counts as online, while 404 and 503 count as offline.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("online");
        QTest::newRow("200 online") << 200 << true;
        QTest::newRow("500 online") << 500 << true;
        QTest::newRow("404 offline") << 404 << false;
        QTest::newRow("503 offline") << 503 << false;
    }

    void probeStatusDecidesTheFlag() {
        QFETCH(int, status);
        QFETCH(bool, online);
        SigninFixture fixture;
        // The flag starts opposite to the expected result, so a pass shows that the checker wrote
        // it.
        getIt<LocalDatas>().isInternetOn = !online;
        siteAnswers(fixture.server(), status);
        NetworkConnectionChecker checker;
        checker.start();
        QSignalSpy flags(&checker, &NetworkConnectionChecker::stream);

        QCOMPARE(nextFlags(flags, 2), online); // a flag per probe, also when nothing changed
        QCOMPARE(getIt<LocalDatas>().isInternetOn, online);
        // This expects the server to have recorded at least one probe, because the optional is
        // dereferenced without a check.
        const StandInRequest probe = *fixture.server().lastRequestFor(kRoot);
        QCOMPARE(probe.method, QByteArray("GET"));
        // The probe must carry no session token.
        QVERIFY(!probe.hasHeader("Authorization"));
    }

    void comingBackOnlineReloadsOnceAndStartsUploads() {
        SigninFixture fixture;
        // The token, the reached home screen and the pending offline audio are what make a return
        // online reload and upload. backOnlineBeforeHomeStartsNothing leaves homeReached unset and
        // sees neither.
        fixture.protocol().setToken(QString(signin_sample::kToken));
        LocalDatas& session = getIt<LocalDatas>();
        session.homeReached = true;
        session.offlineAudioCount = 2;
        siteAnswers(fixture.server(), 503);
        NetworkConnectionChecker checker;
        checker.start();
        QSignalSpy flags(&checker, &NetworkConnectionChecker::stream);
        // Three offline probes settle the offline state before the site recovers.
        QCOMPARE(nextFlags(flags, 3), false);

        siteAnswers(fixture.server(), 200);
        QVERIFY(nextFlags(flags, 1));
        // The change to online starts exactly one upload run.
        QTRY_COMPARE(fixture.uploadRunsStarted(), 1);
        QVERIFY(nextFlags(flags, 5)); // the probes that follow see no change
        QCOMPARE(fixture.server().countFor(kSpecialties), 1);
        QCOMPARE(fixture.uploadRunsStarted(), 1);
        // The single reload stored four specialties in the session.
        QCOMPARE(session.specialities.size(), 4);

        // The next change counts again; 404 and 500 decide it as well.
        siteAnswers(fixture.server(), 404);
        // This waits for two flags so that a probe already under way before the switch cannot
        // decide the result.
        QCOMPARE(nextFlags(flags, 2), false);
        siteAnswers(fixture.server(), 500);
        // The 500 counts as online, so this is a new change and triggers a second reload and
        // upload.
        QVERIFY(nextFlags(flags, 3));
        QTRY_COMPARE(fixture.uploadRunsStarted(), 2);
        QCOMPARE(fixture.server().countFor(kSpecialties), 2);
    }

    void backOnlineBeforeHomeStartsNothing() {
        SigninFixture fixture;
        getIt<LocalDatas>().offlineAudioCount = 1;
        NetworkConnectionChecker checker;
        checker.start();
        QSignalSpy flags(&checker, &NetworkConnectionChecker::stream);
        // The site answers 200 by default, so the checker reports online. Without homeReached,
        // though, nothing is reloaded or uploaded.
        QVERIFY(nextFlags(flags, 3));
        QVERIFY(getIt<LocalDatas>().isInternetOn);
        QCOMPARE(fixture.server().countFor(kSpecialties), 0);
        QCOMPARE(fixture.uploadRunsStarted(), 0);
    }

    void aSlowProbeTimesOutOfflineAndStaysAlone() {
        SigninFixture fixture(1000ms);
        // The test starts online, so only the timeout can turn the flag to false.
        getIt<LocalDatas>().isInternetOn = true;
        fixture.server().hold(kRoot); // the site never answers
        NetworkConnectionChecker checker;
        checker.start();
        QSignalSpy flags(&checker, &NetworkConnectionChecker::stream);
        // The poll ticks every 2 ms, but only one probe is on its way.
        QTRY_COMPARE(fixture.server().countFor(kRoot), 1);
        // After 100 ms there is still one request and no flag, which shows that no second probe
        // starts while one is pending.
        QTest::qWait(100);
        QCOMPARE(fixture.server().countFor(kRoot), 1);
        QVERIFY(flags.isEmpty());
        // The held probe eventually gives up and reports offline.
        QVERIFY(flags.wait(5000));
        QCOMPARE(flags.first().first().toBool(), false);
        QCOMPARE(getIt<LocalDatas>().isInternetOn, false);
    }

    // --- debouncer ---

    void debouncerRunsTheLastActionOnce() {
        test_support::AppFixture fixture;
        // A scale of 0.01 shortens every Delays-based period, which turns the debouncer's 2000 ms
        // into about 20 ms.
        Delays::setScale(0.01);
        Debouncer debouncer(2000ms); // 20 ms here
        QStringList ran;
        // Each call replaces the pending action, so only "third" may ever run.
        debouncer.call([&ran] { ran << QStringLiteral("first"); });
        debouncer.call([&ran] { ran << QStringLiteral("second"); });
        debouncer.call([&ran] { ran << QStringLiteral("third"); });
        QVERIFY(debouncer.isPending());
        QTRY_COMPARE(ran, QStringList{QStringLiteral("third")});
        // Waiting three scaled periods shows that nothing else fires later.
        QTest::qWait(60);
        QCOMPARE(ran, QStringList{QStringLiteral("third")});
        QVERIFY(!debouncer.isPending());
    }

    void debouncerCancel() {
        test_support::AppFixture fixture;
        Debouncer debouncer(500ms);
        // A cancel with nothing pending is allowed and changes nothing.
        debouncer.cancel(); // nothing pending: nothing happens
        bool ran = false;
        debouncer.call([&ran] { ran = true; });
        // Cancelling after a call drops the pending action, so it never runs.
        debouncer.cancel();
        QVERIFY(!debouncer.isPending());
        QTest::qWait(30);
        QVERIFY(!ran);
    }

    // --- mobile-number verification ---

    void numberChangesAreComparedWithTheVerifiedPair() {
        SigninFixture fixture;
        // The constructor sets the verified pair as code "+1" and number "5550100".
        OtpBloc bloc(QStringLiteral("+1"), QStringLiteral("5550100"));
        StateLog log(bloc);
        // Each event's pair is compared with the verified pair. A different number gives
        // NumberChanged, and the same pair gives OtpInitial. A different code or an empty code
        // also counts as changed, as the last two events show.
        bloc.add(CheckNumberChange{{}, QStringLiteral("+1"), QStringLiteral("5550101")});
        bloc.add(CheckNumberChange{{}, QStringLiteral("+1"), QStringLiteral("5550100")});
        bloc.add(CheckNumberChange{{}, QStringLiteral("+44"), QStringLiteral("5550100")});
        bloc.add(CheckNumberChange{{}, QString(), QStringLiteral("5550100")});
        QCOMPARE(log.names(), (QStringList{QStringLiteral("NumberChanged"), QStringLiteral("OtpInitial"),
                                           QStringLiteral("NumberChanged"), QStringLiteral("NumberChanged")}));
    }

    void sendingACode_data() {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("sent") << QStringLiteral("5550199")
                              << QStringList{QStringLiteral("OtpLoader"), QStringLiteral("OtpSent")};
        // An empty number makes the send fail, so the controller passes through OtpError and
        // returns to OtpInitial.
        QTest::newRow("not sent") << QString()
                                  << QStringList{QStringLiteral("OtpLoader"), QStringLiteral("OtpError"),
                                                 QStringLiteral("OtpInitial")};
    }

    void sendingACode() {
        QFETCH(QString, mobile);
        QFETCH(QStringList, states);
        SigninFixture fixture;
        OtpBloc bloc(QStringLiteral("+1"), QStringLiteral("5550100"));
        StateLog log(bloc);
        bloc.add(SendOTP{{}, QStringLiteral("+44"), mobile});
        QTRY_COMPARE(log.names(), states);
        // The second comparison, 20 ms later, shows that no extra state follows the expected ones.
        QTest::qWait(20);
        QCOMPARE(log.names(), states);
        const StandInRequest send = *fixture.server().lastRequestFor(QStringLiteral("profileProviderMobileOTPSend"));
        // The send request carries the event's code and number, not the verified pair from the
        // constructor.
        QCOMPARE(send.field(QStringLiteral("txtProvMobileNo")), mobile);
        QCOMPARE(send.field(QStringLiteral("txtProvMobileCountryCode")), QStringLiteral("+44"));
    }

    void aWrongCodeReturnsToWaitingForTheCode() {
        SigninFixture fixture;
        OtpBloc bloc(QStringLiteral("+1"), QStringLiteral("5550100"));
        bloc.add(SendOTP{{}, QStringLiteral("+44"), QStringLiteral("5550199")});
        QTRY_VERIFY(std::holds_alternative<OtpSent>(bloc.state()));
        // The log is attached only after OtpSent, so it records just the verify attempt.
        StateLog log(bloc);
        bloc.add(VerifyOTP{{}, QStringLiteral("+44"), QStringLiteral("5550199"), QStringLiteral("00000")});
        QTRY_COMPARE(log.names(),
                     (QStringList{QStringLiteral("OtpLoader"), QStringLiteral("OtpWrong"), QStringLiteral("OtpSent")}));
        // A wrong code leaves the verified number unchanged.
        QCOMPARE(bloc.verifiedMobile(), QStringLiteral("5550100"));
    }

    void theRightCodeVerifiesTheNumberTheCodeWentTo() {
        SigninFixture fixture;
        // The token and the online flag let the controller reload the profile after a successful
        // verify.
        fixture.protocol().setToken(QString(signin_sample::kToken));
        getIt<LocalDatas>().isInternetOn = true;
        OtpBloc bloc(QStringLiteral("+1"), QStringLiteral("5550100"));
        bloc.add(SendOTP{{}, QStringLiteral("+44"), QStringLiteral("5550199")});
        QTRY_VERIFY(std::holds_alternative<OtpSent>(bloc.state()));

        StateLog log(bloc);
        int profilesWhenDone = -1;
        // This captures the profile request count at the moment OtpDone appears, so it shows
        // whether the reload came before that state.
        QObject::connect(&bloc, &OtpBloc::stateChanged, &bloc, [&] {
            if (std::holds_alternative<OtpDone>(bloc.state()))
                profilesWhenDone = fixture.server().countFor(QStringLiteral("getUserBasicInfo"));
        });
        // The form was edited after the send; the code still belongs to the number it went to. A second verify
        // while the first runs is ignored.
        bloc.add(VerifyOTP{{}, QStringLiteral("+1"), QStringLiteral("5550777"), QString(signin_sample::kMobileCode)});
        // This duplicate arrives while the first verify is still running.
        bloc.add(VerifyOTP{{}, QStringLiteral("+1"), QStringLiteral("5550777"), QString(signin_sample::kMobileCode)});
        QTRY_COMPARE(log.names(), (QStringList{QStringLiteral("OtpLoader"), QStringLiteral("OtpDone"),
                                               QStringLiteral("OtpInitial")}));
        QCOMPARE(fixture.server().countFor(QStringLiteral("profileProviderMobileOTPVerify")), 1);
        const StandInRequest verify =
            *fixture.server().lastRequestFor(QStringLiteral("profileProviderMobileOTPVerify"));
        // The verify request uses the number the code was sent to, "+44" "5550199", not the edited
        // form's "+1" "5550777".
        QCOMPARE(verify.field(QStringLiteral("txtProvMobileNo")), QStringLiteral("5550199"));
        QCOMPARE(verify.field(QStringLiteral("txtProvMobileCountryCode")), QStringLiteral("+44"));
        QCOMPARE(profilesWhenDone, 1); // the profile was reloaded before OtpDone
        // The reloaded profile holds the newly verified number.
        QCOMPARE(getIt<LocalDatas>().userInfo->mobile, std::optional<QString>(QStringLiteral("5550199")));

        // Clearing the log leaves only the state from the next check.
        log.states.clear();
        bloc.add(CheckNumberChange{{}, QStringLiteral("+44"), QStringLiteral("5550199")});
        // The verified pair is now "+44" "5550199", so checking it gives OtpInitial.
        QCOMPARE(log.names(), QStringList{QStringLiteral("OtpInitial")});
    }

    void aClosedControllerStaysSilent() {
        SigninFixture fixture;
        auto bloc = std::make_unique<OtpBloc>(QStringLiteral("+1"), QStringLiteral("5550100"));
        StateLog log(*bloc);
        bloc->add(SendOTP{{}, QStringLiteral("+44"), QStringLiteral("5550199")});
        // The bloc is closed and destroyed while its send request is still under way.
        bloc->close();
        bloc.reset();
        QTRY_COMPARE(fixture.server().countFor(QStringLiteral("profileProviderMobileOTPSend")), 1);
        QTest::qWait(30); // the handler resumes with its controller gone
        // Only the OtpLoader emitted before close is logged. Destroying the bloc removed
        // StateLog's connection, and the resumed handler emits nothing further.
        QCOMPARE(log.names(), QStringList{QStringLiteral("OtpLoader")});
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestSigninServicesKit)
#include "test_signin_services_kit.moc"
