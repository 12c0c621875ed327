/*
 * Tests ApiServices sign-in, password recovery, log-out, password change, profile loading and the
 * basic-data step against a local server that each test gets from a fresh SigninFixture. Each test
 * runs an asynchronous call to completion through runTask and then checks four things: the value
 * returned, session state in LocalDatas, what HiveServices and the keychain hold, and what the
 * server received (actions, key order, headers) along with the messages shown as snacks or
 * banners. Faults are injected per action with setFault, or by replacing an action's handler with
 * addAction. Data-driven tests use QTest tables, and every test builds its fixture before reaching
 * services through getIt.
 */
#include "run_task.h"
#include "signin_fixture.h"

#include "Models/user_info.h"
#include "Services/api_services.h"
#include "Services/basic_data_settings.h"
#include "Services/dio_services.h"
#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"
#include "stand_in_server.h"
#include "stand_in_signin_actions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

// Registers SignInResult with the meta-type system so QTest::addColumn<SignInResult> and QFETCH
// can store and read the enum in a data table.
Q_DECLARE_METATYPE(SignInResult)

using test_support::runTask;
using test_support::SigninFixture;

namespace {

const QString kEmail = QString(signin_sample::kEmail);
const QString kPassword = QString(signin_sample::kPassword);
const QString kToken = QString(signin_sample::kToken);
// Module names handed to addAction when a test replaces a handler: sign-in and recovery actions go
// under kUser, profile and list actions under kNotes.
const QString kNotes = QStringLiteral("ParlixNotes");
const QString kUser = QStringLiteral("ParlixUser");

// Runs login to completion and reports only whether it ended as SignedIn. Any other result, or an
// empty optional from runTask, gives false. Note the argument order: password first, then the user
// name, as login takes them.
bool signIn(const QString& password, const QString& userName = kEmail) {
    const std::optional<SignInResult> result = runTask(getIt<ApiServices>().login(password, userName));
    return result == SignInResult::SignedIn;
}

// Reads the Authorization header as text so tests can compare it with "Bearer " plus the token.
QString bearer(const StandInRequest& request) {
    return QString::fromUtf8(request.header("Authorization"));
}

// A stored profile marked by its provider_id, so a test can tell it apart from the server's
// profile, whose provider_id is "17".
UserInfo storedSample(const QString& providerId) {
    UserInfo info;
    info.provider_id = providerId;
    info.email = QStringLiteral("stored@notewise.test");
    info.zip = QStringLiteral("10001");
    return info;
}

// A pending-upload entry for the queue; callers vary only the patient name, one per index.
UploadAudioModel queuedEntry(const QString& name) {
    UploadAudioModel model;
    model.patientName = name;
    model.patientType = QStringLiteral("New Patient");
    model.txtFileName = QStringLiteral("2024_03_05_14_07_09");
    model.txtAudioType = QStringLiteral("Record");
    return model;
}

} // namespace

// Each slot builds its own SigninFixture, so the server, keychain and session start afresh for
// every test and every data row.
class TestSigninServices : public QObject {
    Q_OBJECT

private slots:
    // --- sign-in, recovery, log-out, password change ---

    void signInTable_data() {
        // Each row gives the password sent, which replacement handler answers chkUserWebLogin,
        // whether a session results, and the exact snack messages expected.
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("override"); // 0: the stand-in's own answer
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("snacks");

        QTest::newRow("passed with data.jwt") << kPassword << 0 << true << QStringList();
        // The server's refusal carries a message, and that message is the only snack shown.
        QTest::newRow("refused with a message")
            << QStringLiteral("wrong") << 0 << false << QStringList{QStringLiteral("Invalid username or password")};
        // Override 1: a "failed" envelope with no message shows nothing at all.
        QTest::newRow("refused without a message") << kPassword << 1 << false << QStringList();
        // Override 2: a passing answer whose data lacks a jwt still ends without a session.
        QTest::newRow("passed without a jwt") << kPassword << 2 << false << QStringList();
        // Override 3: a jwt that is a number rather than text is not accepted as a token.
        QTest::newRow("passed with a jwt that is not text") << kPassword << 3 << false << QStringList();
    }

    void signInTable() {
        QFETCH(QString, password);
        QFETCH(int, override);
        QFETCH(bool, signedIn);
        QFETCH(QStringList, snacks);
        SigninFixture fixture;
        // Only rows with a non-zero override replace the login handler; row 0 keeps the server's
        // own answer.
        if (override != 0)
            fixture.server().addAction(QStringLiteral("chkUserWebLogin"), kUser, [override](const StandInRequest&) {
                if (override == 1)
                    return StandInReply::envelope(QStringLiteral("failed"), std::nullopt);
                if (override == 2)
                    return StandInReply::success(QJsonObject{{QStringLiteral("provider_id"), 17}});
                return StandInReply::success(QJsonObject{{QStringLiteral("jwt"), 42}});
            });

        // The sign-in outcome and the snacks are checked before any session state.
        QCOMPARE(signIn(password), signedIn);
        QCOMPARE(fixture.snacks(), snacks);
        HiveServices& hive = getIt<HiveServices>();
        if (signedIn) {
            QCOMPARE(getIt<LocalDatas>().jwt, std::optional<QString>(kToken));
            QCOMPARE(hive.getJwtToken(), std::optional<QString>(kToken));
            // QTRY_COMPARE polls the event loop, because the keychain write can complete after
            // login has returned.
            QTRY_COMPARE(fixture.keychain()->secrets.value(QStringLiteral("jwt")), kToken);
            // The basic data came with the session's token.
            QCOMPARE(bearer(*fixture.server().lastRequestFor(QStringLiteral("getUserBasicInfo"))),
                     QStringLiteral("Bearer ") + kToken);
        } else {
            // No session of any kind: nothing kept, nothing loaded.
            QCOMPARE(getIt<LocalDatas>().jwt, std::nullopt);
            QCOMPARE(hive.getJwtToken(), std::nullopt);
            QVERIFY(!fixture.keychain()->secrets.contains(QStringLiteral("jwt")));
            // On any failure only the login request reaches the server, so no profile or list
            // action is sent.
            QCOMPARE(fixture.actionsReceived(), QStringList{QStringLiteral("chkUserWebLogin")});
        }
    }

    void signInWithoutAnAnswerSaysWhy_data() {
        // Each fault is a way the login request can go unanswered, or be answered with an error,
        // and each maps to the result the form uses to say why.
        QTest::addColumn<int>("fault");
        QTest::addColumn<SignInResult>("result");
        QTest::newRow("nothing listens on the port") << 0 << SignInResult::Unreachable;
        // Clearing the extra CA file leaves the server's certificate untrusted, which gives
        // UntrustedServer rather than Unreachable.
        QTest::newRow("a certificate the app does not trust") << 1 << SignInResult::UntrustedServer;
        QTest::newRow("the connection dropped without an answer") << 2 << SignInResult::Unreachable;
        QTest::newRow("no answer within the time-out") << 3 << SignInResult::Unreachable;
        // A 500 is still an answer from the server, so it counts as Refused, not Unreachable.
        QTest::newRow("an answer with status 500 is the server's answer") << 4 << SignInResult::Refused;
    }

    void signInWithoutAnAnswerSaysWhy() {
        using namespace std::chrono_literals;
        QFETCH(int, fault);
        QFETCH(SignInResult, result);
        // The 300 ms passed to the fixture is the time-out row 3 relies on: a reply delayed by 2 s
        // exceeds it and ends as Unreachable.
        SigninFixture fixture(300ms);
        const QString action = QStringLiteral("chkUserWebLogin");
        if (fault == 0)
            fixture.protocol().pointAtClosedPort();
        else if (fault == 1)
            fixture.protocol().setExtraCaFile(QString());
        else if (fault == 2)
            fixture.server().setFault(action, StandInFault::dropped());
        else if (fault == 3)
            fixture.server().setFault(action, StandInFault::delayed(2s));
        else
            fixture.server().setFault(action, StandInFault::withStatus(500));

        // The 15 s limit on runTask is far above the 300 ms time-out, so every row finishes with a
        // result instead of an empty optional.
        QCOMPARE(runTask(getIt<ApiServices>().login(kPassword, kEmail), 15s), std::optional<SignInResult>(result));
        // Nothing of a session, and no message: the form says why.
        QCOMPARE(getIt<LocalDatas>().jwt, std::nullopt);
        QCOMPARE(getIt<HiveServices>().getJwtToken(), std::nullopt);
        // No snack is shown for these faults; the returned result alone tells the form what went
        // wrong.
        QVERIFY(fixture.snacks().isEmpty());
        // Without a session the basic-data step never starts, so getUserBasicInfo is never
        // requested.
        QCOMPARE(fixture.server().countFor(QStringLiteral("getUserBasicInfo")), 0);
    }

    void signInSendsItsFieldsAndLoadsTheBasicData() {
        SigninFixture fixture;
        QVERIFY(signIn(kPassword, kEmail));

        const StandInRequest login = *fixture.server().lastRequestFor(QStringLiteral("chkUserWebLogin"));
        // The server sees the login body keys in exactly this order.
        QCOMPARE(login.jsonKeysInOrder(), (QStringList{QStringLiteral("accId"), QStringLiteral("txtUserName"),
                                                       QStringLiteral("txtPassword"), QStringLiteral("device_id")}));
        const QJsonObject body = login.json.toObject();
        // accId must be a JSON number here; userChangePassword sends it as text instead.
        QVERIFY(body.value(QStringLiteral("accId")).isDouble());
        QCOMPARE(body.value(QStringLiteral("accId")).toInt(), 2);
        QCOMPARE(body.value(QStringLiteral("txtUserName")).toString(), kEmail);
        QCOMPARE(body.value(QStringLiteral("txtPassword")).toString(), kPassword);
        QCOMPARE(body.value(QStringLiteral("device_id")).toString(), QString::fromLatin1(SigninFixture::kDeviceId));
        // Login goes out before any token exists, so it carries no Authorization header.
        QVERIFY(!login.hasHeader("Authorization"));
        QCOMPARE(login.header("Content-Type"), QByteArray("application/json"));

        // Specialties, then the basic-data step in its order (offline at first, so the web site is asked).
        const QStringList expected{QStringLiteral("chkUserWebLogin"),
                                   QStringLiteral("getMasterSpecialty"),
                                   QStringLiteral("/"),
                                   QStringLiteral("getUserBasicInfo"),
                                   QStringLiteral("getMasterSpecialty"),
                                   QStringLiteral("get_dropdown_counts_2"),
                                   QStringLiteral("getProvtemplatename"),
                                   QStringLiteral("templatename"),
                                   QStringLiteral("getAppType")};
        // The "/" entry is the probe of the web site's root; it is sent because the session starts
        // offline.
        QCOMPARE(fixture.actionsReceived(), expected);

        const LocalDatas& session = getIt<LocalDatas>();
        QVERIFY(session.userInfo.has_value());
        QCOMPARE(session.userInfo->provider_id, QStringLiteral("17"));
        // These sizes match the lists the fixture's server returns by default, so each list action
        // was read in full.
        QCOMPARE(session.specialities.size(), 4);
        QCOMPARE(session.countData.unread_count, 2);
        QCOMPARE(session.templates.size(), 2);
        QCOMPARE(session.generalTemplates.size(), 3);
        QCOMPARE(session.patientTypes.size(), 3);
        // No upload run starts, because nothing is queued at sign-in.
        QCOMPARE(fixture.uploadRunsStarted(), 0);
        // The stored copy of the profile is written asynchronously, so the test polls for it.
        QTRY_VERIFY(getIt<HiveServices>().getUserData().has_value());
    }

    void recoveryAgainstTheStandIn() {
        SigninFixture fixture;
        Delays::setScale(1.0); // messages stay on the screen while the steps run
        ApiServices& api = getIt<ApiServices>();
        // An unregistered email returns false and shows the server's message as a snack.
        QCOMPARE(runTask(api.forgotPassword(QStringLiteral("nobody@notewise.test"))), std::optional<bool>(false));
        QCOMPARE(fixture.snacks().last(), QStringLiteral("This email is not registered with us."));

        // The recovery steps run in order: send a code, try a wrong code, verify the right code,
        // then reset the password.
        QCOMPARE(runTask(api.forgotPassword(kEmail)), std::optional<bool>(true));
        QCOMPARE(runTask(api.forgotPasswordOTPverify(kEmail, QStringLiteral("99999"))), std::optional<bool>(false));
        QCOMPARE(fixture.snacks().last(), QStringLiteral("Invalid OTP"));
        QCOMPARE(runTask(api.forgotPasswordOTPverify(kEmail, QString(signin_sample::kRecoveryCode))),
                 std::optional<bool>(true));
        QCOMPARE(runTask(api.resetPasswordRequest(kEmail, QStringLiteral("N3w-secret"))), std::optional<bool>(true));

        const StandInRequest reset = *fixture.server().lastRequestFor(QStringLiteral("resetPasswordRequest"));
        // The reset body repeats the email and accId ahead of the new password, which is sent
        // twice.
        QCOMPARE(reset.jsonKeysInOrder(),
                 (QStringList{QStringLiteral("txtForGotEmail"), QStringLiteral("accId"), QStringLiteral("isFrom"),
                              QStringLiteral("txtNewPass"), QStringLiteral("txtConfirmPass")}));
        QCOMPARE(reset.field(QStringLiteral("txtNewPass")), QStringLiteral("N3w-secret"));
        QCOMPARE(reset.field(QStringLiteral("txtConfirmPass")), QStringLiteral("N3w-secret"));
        const StandInRequest verify = *fixture.server().lastRequestFor(QStringLiteral("forgotPasswordOTPVerify"));
        QCOMPARE(verify.jsonKeysInOrder(), (QStringList{QStringLiteral("txtForGotEmail"), QStringLiteral("accId"),
                                                        QStringLiteral("isFrom"), QStringLiteral("txtVerifyOTP")}));
        // accId is a number in the verify body as well, and isFrom is the text "Mobile".
        QVERIFY(verify.json.toObject().value(QStringLiteral("accId")).isDouble());
        QCOMPARE(verify.field(QStringLiteral("isFrom")), QStringLiteral("Mobile"));
        // This runs before the sign-ins below, because a successful sign-in sends getUserBasicInfo
        // with a bearer token and would fail the check. No recovery request carries Authorization.
        for (const StandInRequest& request : fixture.server().requests())
            QVERIFY(!request.hasHeader("Authorization"));

        // The new password is the one that signs in now.
        QVERIFY(!signIn(kPassword));
        QVERIFY(signIn(QStringLiteral("N3w-secret")));
    }

    void recoveryFailures_data() {
        QTest::addColumn<QString>("action");
        // Each row either points the client at a closed port or makes the action answer "failed"
        // with no message.
        QTest::addColumn<bool>("connectionLost"); // else: refused without a message
        QTest::addColumn<int>("sent");
        QTest::addColumn<QStringList>("snacks");

        // The generic snack shown when the server refuses without giving a reason.
        const QStringList fallback{QStringLiteral("Something Went Wrong !")};
        for (const char* action : {"forgotPasswordOTPSend", "forgotPasswordOTPVerify", "resetPasswordRequest"}) {
            // A closed port gives two finished replies for one call, while an answered refusal
            // gives one; no message is shown for a lost connection.
            QTest::addRow("%s, no connection", action) << QString::fromLatin1(action) << true << 2 << QStringList();
            QTest::addRow("%s, refused without a message", action)
                << QString::fromLatin1(action) << false << 1 << fallback;
        }
    }

    void recoveryFailures() {
        QFETCH(QString, action);
        QFETCH(bool, connectionLost);
        QFETCH(int, sent);
        QFETCH(QStringList, snacks);
        SigninFixture fixture;
        if (connectionLost)
            fixture.protocol().pointAtClosedPort();
        else
            fixture.server().addAction(action, kUser, [](const StandInRequest&) {
                return StandInReply::envelope(QStringLiteral("failed"), std::nullopt);
            });
        // Nothing reaches a closed port, so the client's own replies are counted.
        QSignalSpy replies(getIt<DioServices>().findChild<QNetworkAccessManager*>(), &QNetworkAccessManager::finished);

        ApiServices& api = getIt<ApiServices>();
        std::optional<bool> answer;
        if (action == QLatin1String("forgotPasswordOTPSend"))
            answer = runTask(api.forgotPassword(kEmail));
        else if (action == QLatin1String("forgotPasswordOTPVerify"))
            answer = runTask(api.forgotPasswordOTPverify(kEmail, QStringLiteral("12345")));
        else
            answer = runTask(api.resetPasswordRequest(kEmail, QStringLiteral("x")));
        // Every recovery call returns false on both kinds of failure.
        QCOMPARE(answer, std::optional<bool>(false));
        QCOMPARE(replies.count(), sent);
        // The server counts the action only when a connection was made.
        QCOMPARE(fixture.server().countFor(action), connectionLost ? 0 : 1);
        QCOMPARE(fixture.snacks(), snacks);
    }

    void updatePasswordAnswersWhetherItChanged() {
        SigninFixture fixture;
        Delays::setScale(1.0); // messages stay on the screen while the steps run
        // A token is set directly so that userChangePassword runs inside a session without signing
        // in first.
        fixture.protocol().setToken(kToken);
        ApiServices& api = getIt<ApiServices>();

        QCOMPARE(
            runTask(api.updatePassword(QStringLiteral("wrong"), QStringLiteral("Next-1"), QStringLiteral("Next-1"))),
            std::optional<bool>(false));
        // A wrong old password returns false with the server's words as a snack. A passed change
        // shows a banner instead.
        QCOMPARE(fixture.snacks(), QStringList{QStringLiteral("Old password is incorrect.")});
        QCOMPARE(runTask(api.updatePassword(kPassword, QStringLiteral("Next-1"), QStringLiteral("Next-1"))),
                 std::optional<bool>(true));
        QCOMPARE(fixture.banners(), QStringList{QStringLiteral("Password changed successfully.")});

        const StandInRequest change = *fixture.server().lastRequestFor(QStringLiteral("userChangePassword"));
        QCOMPARE(change.jsonKeysInOrder(), (QStringList{QStringLiteral("txtOldPass"), QStringLiteral("txtNewPass"),
                                                        QStringLiteral("txtConfirmPass"), QStringLiteral("accId")}));
        // A map of texts: the account id is the text "2" here, unlike at sign-in.
        QCOMPARE(change.json.toObject().value(QStringLiteral("accId")), QJsonValue(QStringLiteral("2")));
        // Unlike the recovery steps, the password change is sent with the session's bearer token.
        QCOMPARE(bearer(change), QStringLiteral("Bearer ") + kToken);

        // The old password here is the one set by the previous call, so the false result comes
        // from the dropped connection and not from a wrong password.
        fixture.server().setFault(QStringLiteral("userChangePassword"), StandInFault::dropped());
        QCOMPARE(runTask(api.updatePassword(QStringLiteral("Next-1"), QStringLiteral("b"), QStringLiteral("b"))),
                 std::optional<bool>(false));
    }

    void logoutEndsTheSessionAndKeepsThePasscode() {
        SigninFixture fixture;
        QVERIFY(signIn(kPassword));
        HiveServices& hive = getIt<HiveServices>();
        // A passcode is stored so the test can show that log-out leaves it in place.
        QVERIFY(runTask(hive.storePin(QStringLiteral("4321"))).value_or(false));
        // Waiting for the keychain to hold the token first keeps the earlier write from racing the
        // removal that log-out performs.
        QTRY_COMPARE(fixture.keychain()->secrets.value(QStringLiteral("jwt")), kToken);
        const int requestsBefore = fixture.server().requests().size();

        // Log-out clears the token, profile and specialties from the session and from storage, and
        // removes the token from the keychain.
        QVERIFY(runTask(getIt<ApiServices>().logout()));
        const LocalDatas& session = getIt<LocalDatas>();
        QCOMPARE(session.jwt, std::nullopt);
        QCOMPARE(session.userInfo.has_value(), false);
        QVERIFY(session.specialities.isEmpty());
        QCOMPARE(hive.getJwtToken(), std::nullopt);
        QCOMPARE(hive.getUserData().has_value(), false);
        // The passcode survives log-out unchanged.
        QCOMPARE(hive.getPin(), std::optional<QString>(QStringLiteral("4321")));
        QTRY_VERIFY(!fixture.keychain()->secrets.contains(QStringLiteral("jwt")));
        QCOMPARE(fixture.server().requests().size(), requestsBefore); // nothing goes to the server
    }

    // --- profile and its lists ---

    void getBasicInfoPicksTheBestProfile_data() {
        // The online flag and the root probe together decide whether the profile is fetched at
        // all.
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("probeStatus"); // what the web site's root answers
        QTest::addColumn<int>("answer");      // 0: the stand-in's profile, 1: refused, 2: unreadable
        // The expected number of getUserBasicInfo requests, together with the provider_id that
        // ends up in the session.
        QTest::addColumn<int>("profileRequests");
        QTest::addColumn<QString>("providerId"); // "" for none
        QTest::addColumn<QStringList>("snacks");

        // Offline, with the root answering 503: the stored profile is used and no profile request
        // is sent.
        QTest::newRow("offline, the site is down: stored, no profile request")
            << false << 503 << 0 << 0 << "stored-5" << QStringList();
        // The offline flag is overridden when the root answers 200, and the server's profile is
        // fetched.
        QTest::newRow("offline flag, the site answers: the server's")
            << false << 200 << 0 << 1 << "17" << QStringList();
        // When already online the root is not probed, so its 503 plays no part.
        QTest::newRow("online: the server's without asking the site") << true << 503 << 0 << 1 << "17" << QStringList();
        // A refusal shows its message and falls back to the stored profile.
        QTest::newRow("refused: message, then stored")
            << true << 200 << 1 << 1 << "stored-5" << QStringList{QStringLiteral("Profile locked")};
        // An email sent as a number makes the reply unreadable: the stored profile is used and
        // nothing is shown.
        QTest::newRow("a number where text belongs: stored, nothing shown")
            << true << 200 << 2 << 1 << "stored-5" << QStringList();
    }

    void getBasicInfoPicksTheBestProfile() {
        QFETCH(bool, online);
        QFETCH(int, probeStatus);
        QFETCH(int, answer);
        QFETCH(int, profileRequests);
        QFETCH(QString, providerId);
        QFETCH(QStringList, snacks);
        SigninFixture fixture;
        fixture.protocol().setToken(kToken);
        // Each row starts with the profile "stored-5" already stored.
        QVERIFY(runTask(getIt<HiveServices>().storeUserData(storedSample(QStringLiteral("stored-5")))).value_or(false));
        getIt<LocalDatas>().isInternetOn = online;
        // Only rows expecting a down site set a fault on the root probe.
        if (probeStatus != 200)
            fixture.server().setFault(QStringLiteral("/"), StandInFault::withStatus(probeStatus));
        if (answer != 0)
            fixture.server().addAction(QStringLiteral("getUserBasicInfo"), kNotes, [answer](const StandInRequest&) {
                if (answer == 1)
                    return StandInReply::refusal(QStringLiteral("Profile locked"));
                // The email here is a number rather than text, which makes the row unreadable.
                return StandInReply::success(QJsonArray{QJsonObject{{QStringLiteral("email"), 5}}});
            });

        // getBasicInfo returns true even when it falls back to the stored profile.
        QVERIFY(runTask(getIt<ApiServices>().getBasicInfo()));
        QCOMPARE(fixture.server().countFor(QStringLiteral("getUserBasicInfo")), profileRequests);
        const std::optional<UserInfo>& profile = getIt<LocalDatas>().userInfo;
        QVERIFY(profile.has_value());
        QCOMPARE(profile->provider_id, providerId);
        QCOMPARE(fixture.snacks(), snacks);
        // Only a fetched profile (provider_id "17") is stored and followed by a specialties
        // request; a fallback sends none.
        if (providerId == QLatin1String("17")) {
            // A fetched profile replaces the stored one and brings the specialties along.
            QTRY_COMPARE(getIt<HiveServices>().getUserData()->provider_id, QStringLiteral("17"));
            QCOMPARE(getIt<LocalDatas>().specialities.size(), 4);
        } else {
            QCOMPARE(fixture.server().countFor(QStringLiteral("getMasterSpecialty")), 0);
        }
        // Online rows never send the root probe.
        if (online)
            QCOMPARE(fixture.server().countFor(QStringLiteral("/")), 0);
    }

    void getBasicInfoWithNothingStoredLeavesNoProfile() {
        SigninFixture fixture;
        // The root answers 502, and the session is offline by default, so nothing is fetched.
        fixture.server().setFault(QStringLiteral("/"), StandInFault::withStatus(502));
        getIt<LocalDatas>().userInfo = storedSample(QStringLiteral("from before"));
        // With no stored profile to fall back on, the profile already in memory is cleared instead
        // of kept.
        QVERIFY(runTask(getIt<ApiServices>().getBasicInfo()));
        QCOMPARE(getIt<LocalDatas>().userInfo.has_value(), false);
        QCOMPARE(fixture.server().countFor(QStringLiteral("/")), 1); // an answered POST is not sent again
    }

    void specialtiesReloadInPlace() {
        SigninFixture fixture;
        fixture.protocol().setToken(kToken);
        // The reference and its address are taken once, so the test can show that each reload
        // refills the same list object.
        const QList<Speciality>& list = getIt<LocalDatas>().specialities;
        const QList<Speciality>* address = &list;
        for (int reload = 0; reload < 3; ++reload)
            QVERIFY(runTask(getIt<ApiServices>().getAllSpec()));
        // Three reloads still leave the list at the same address.
        QCOMPARE(&getIt<LocalDatas>().specialities, address);
        QStringList names;
        for (const Speciality& speciality : list)
            names << speciality.speciality_name.value_or(QString());
        QCOMPARE(names, (QStringList{QStringLiteral("Cardiology"), QStringLiteral("Dermatology"),
                                     QStringLiteral("Family Medicine"), QStringLiteral("Pediatrics")}));
        QCOMPARE(list.first().speciality_id, std::optional<qint64>(1));
        const StandInRequest request = *fixture.server().lastRequestFor(QStringLiteral("getMasterSpecialty"));
        // The specialties request has an empty body but is still labelled as JSON.
        QVERIFY(request.body.isEmpty());
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));

        // A failed reload, or one unreadable row, keeps what the list held.
        fixture.server().setFault(QStringLiteral("getMasterSpecialty"), StandInFault::withStatus(500, 2));
        QVERIFY(runTask(getIt<ApiServices>().getAllSpec()));
        // One row with a numeric name makes the whole reply unreadable, so none of it is taken.
        fixture.server().addAction(QStringLiteral("getMasterSpecialty"), kNotes, [](const StandInRequest&) {
            return StandInReply::success(
                QJsonArray{QJsonObject{{QStringLiteral("speciality_name"), QStringLiteral("A")}},
                           QJsonObject{{QStringLiteral("speciality_name"), 7}}});
        });
        QVERIFY(runTask(getIt<ApiServices>().getAllSpec()));
        // The size check covers both the failed reload and the partly unreadable one: four entries
        // remain.
        QCOMPARE(list.size(), 4);
    }

    void patientTypesFallBackToNewPatient() {
        SigninFixture fixture;
        // The default answer lists three patient types.
        QCOMPARE(runTask(getIt<ApiServices>().getPatientTypes()),
                 std::optional<QStringList>(
                     {QStringLiteral("New Patient"), QStringLiteral("Follow Up"), QStringLiteral("Consultation")}));
        fixture.server().setFault(QStringLiteral("getAppType"), StandInFault::withStatus(500));
        // A 500 falls back to the single type "New Patient" and shows no snack.
        QCOMPARE(runTask(getIt<ApiServices>().getPatientTypes()),
                 std::optional<QStringList>(QStringList{QStringLiteral("New Patient")}));
        // getAppType is a GET, so the failed request is not sent a second time.
        QCOMPARE(fixture.server().countFor(QStringLiteral("getAppType")), 2); // one each: a GET is not repeated
        QCOMPARE(fixture.server().lastRequestFor(QStringLiteral("getAppType"))->method, QByteArray("GET"));
        QVERIFY(fixture.snacks().isEmpty());
    }

    void profileActionsSendTheirFields() {
        SigninFixture fixture;
        fixture.protocol().setToken(kToken);
        getIt<LocalDatas>().isInternetOn = true;
        ApiServices& api = getIt<ApiServices>();

        // Passing true for the consent flag is sent as the text "Yes" in isEnableConsent.
        QCOMPARE(runTask(api.updatePreference(QStringLiteral("11"), QStringLiteral("Follow-up Visit"), true,
                                              QStringLiteral("Consent?"))),
                 std::optional<bool>(true));
        const StandInRequest preference = *fixture.server().lastRequestFor(QStringLiteral("saveDefaultPromptConsent"));
        QCOMPARE(preference.jsonKeysInOrder(),
                 (QStringList{QStringLiteral("defPromptId"), QStringLiteral("defPromptName"),
                              QStringLiteral("isEnableConsent"), QStringLiteral("consentText")}));
        QCOMPARE(preference.field(QStringLiteral("isEnableConsent")), QStringLiteral("Yes"));
        // The session holds the new preference when the caller hears of it.
        QCOMPARE(getIt<LocalDatas>().userInfo->isenable_patconsent, std::optional<QString>(QStringLiteral("Yes")));

        // The mobile code is sent and then verified. Spaces around the code are trimmed before it
        // is sent.
        QCOMPARE(runTask(api.sendOTP(QStringLiteral("5550199"), QStringLiteral("+44"))), std::optional<bool>(true));
        QCOMPARE(runTask(api.verifyOTP(QStringLiteral("5550199"), QStringLiteral("+44"), QStringLiteral("  54321 "))),
                 std::optional<bool>(true));
        const StandInRequest verify =
            *fixture.server().lastRequestFor(QStringLiteral("profileProviderMobileOTPVerify"));
        // The verify request goes to the "devTest" module, not kNotes or kUser.
        QCOMPARE(verify.module, QStringLiteral("devTest"));
        QCOMPARE(verify.jsonKeysInOrder(), (QStringList{QStringLiteral("accId"), QStringLiteral("txtProvMobileNo"),
                                                        QStringLiteral("txtProvMobileCountryCode"),
                                                        QStringLiteral("isFrom"), QStringLiteral("txtVerifyOTP")}));
        QCOMPARE(verify.field(QStringLiteral("txtVerifyOTP")), QStringLiteral("54321"));

        // Turning on HIPAA compliance sends exactly the isHipaa and isAudio fields.
        QCOMPARE(runTask(api.hipaaComplainceActivate(true)), std::optional<bool>(true));
        QCOMPARE(fixture.server().lastRequestFor(QStringLiteral("saveProviderPrivacy"))->jsonKeysInOrder(),
                 (QStringList{QStringLiteral("isHipaa"), QStringLiteral("isAudio")}));
        QCOMPARE(runTask(api.hipaaValueCheck()), std::optional<bool>(true));
        QCOMPARE(runTask(api.removeProfileImage()), std::optional<bool>(true));
        // Clearing the profile picture sends an empty id.
        QCOMPARE(fixture.server().lastRequestFor(QStringLiteral("clearProfilePic"))->json.toObject(),
                 (QJsonObject{{QStringLiteral("id"), QString()}}));
        // Every request that has an action name carries the session's token; requests without one
        // are skipped.
        for (const StandInRequest& request : fixture.server().requests())
            if (!request.action.isEmpty())
                QCOMPARE(bearer(request), QStringLiteral("Bearer ") + kToken);
    }

    void hipaaFlagReading_data() {
        QTest::addColumn<QJsonValue>("flag");
        // The HIPAA flag is read case-insensitively as "yes"; any other text, or a missing flag,
        // reads as false.
        QTest::addColumn<bool>("enabled");
        QTest::newRow("yes in mixed case") << QJsonValue(QStringLiteral("yEs")) << true;
        QTest::newRow("no") << QJsonValue(QStringLiteral("No")) << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }

    void hipaaFlagReading() {
        QFETCH(QJsonValue, flag);
        QFETCH(bool, enabled);
        SigninFixture fixture;
        fixture.server().addAction(QStringLiteral("getProviderPrivacy"), QStringLiteral("devTest"),
                                   [flag](const StandInRequest&) {
                                       QJsonObject row;
                                       // An undefined flag leaves the key out of the row
                                       // altogether.
                                       if (!flag.isUndefined())
                                           row.insert(QStringLiteral("is_hipaaenable"), flag);
                                       return StandInReply::success(QJsonArray{row});
                                   });
        QCOMPARE(runTask(getIt<ApiServices>().hipaaValueCheck()), std::optional<bool>(enabled));
    }

    void profileSaveSendsItsFormAndReportsAFailedUpload() {
        SigninFixture fixture;
        fixture.protocol().setToken(kToken);
        getIt<LocalDatas>().isInternetOn = true;
        // A small image file is written into the fixture's temporary folder so that the save has a
        // file to upload.
        const QString image = fixture.protocol().temporaryFolder() + QStringLiteral("/face.png");
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PNG bytes");
        file.close();
        SaveUserInfo form;
        form.txtProvName = QStringLiteral("Dr. Avery Q. Morgan");
        form.txtZipcode = QStringLiteral("62705");

        // The save returns a result holding either a value or an error; the first call should
        // succeed with true.
        const auto saved = runTask(getIt<ApiServices>().updateBasicInfo(image, form));
        QVERIFY(saved.has_value());
        QVERIFY(saved->ok() && saved->value());
        const StandInRequest save = *fixture.server().lastRequestFor(QStringLiteral("saveUserBasicInfoNew"));
        // The save is sent as a multipart form with its parts in this order, and the image last.
        QCOMPARE(save.partNames(),
                 (QStringList{QStringLiteral("txtProvTitle"), QStringLiteral("txtProvName"),
                              QStringLiteral("txtProvSpecialtyId"), QStringLiteral("txtProvSpecialtyName"),
                              QStringLiteral("txtPracticeName"), QStringLiteral("txtProvSign"),
                              QStringLiteral("txtProvEmail"), QStringLiteral("txtProvPhone"),
                              QStringLiteral("txtProvCountryCode"), QStringLiteral("txtAddress1"),
                              QStringLiteral("txtAddress2"), QStringLiteral("txtCity"), QStringLiteral("txtState"),
                              QStringLiteral("txtZipcode"), QStringLiteral("imageUpload")}));
        // The image part keeps the file's base name.
        QCOMPARE(save.part(QStringLiteral("imageUpload"))->fileName,
                 std::optional<QString>(QStringLiteral("face.png")));
        QCOMPARE(bearer(save), QStringLiteral("Bearer ") + kToken);
        // A passed save reloads the profile.
        QCOMPARE(getIt<LocalDatas>().userInfo->provider_name, std::optional<QString>(form.txtProvName));

        fixture.server().setFault(QStringLiteral("saveUserBasicInfoNew"), StandInFault::withStatus(500));
        // Saving without an image against a 500 returns an error that carries the HTTP status.
        const auto failed = runTask(getIt<ApiServices>().updateBasicInfo(std::nullopt, form));
        QVERIFY(failed.has_value() && !failed->ok());
        QCOMPARE(failed->error().httpStatus, 500);
        // Two requests for two calls: a failed upload is not sent again.
        QCOMPARE(fixture.server().countFor(QStringLiteral("saveUserBasicInfoNew")), 2); // uploads are sent once
    }

    // --- the basic-data step ---

    void basicDataStartsOneUploadRunForAQueue_data() {
        // How many uploads are queued, and how many upload runs the basic-data step should start.
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("runs");
        QTest::newRow("empty queue: no run") << 0 << 0;
        // Three queued entries still start only one run.
        QTest::newRow("three queued: one run") << 3 << 1;
    }

    void basicDataStartsOneUploadRunForAQueue() {
        QFETCH(int, queued);
        QFETCH(int, runs);
        SigninFixture fixture;
        fixture.protocol().setToken(kToken);
        // Each queued entry is stored through the pending-upload store before the step runs.
        for (int i = 0; i < queued; ++i)
            QVERIFY(runTask(getIt<HiveServices>().pendingUploads().storePendingUploadAudios(
                                queuedEntry(QString::number(i))))
                        .value_or(false));

        QVERIFY(runTask(basicDataSettings()));
        // The offline audio count matches the queue size.
        QCOMPARE(getIt<LocalDatas>().offlineAudioCount, queued);
        QCOMPARE(fixture.uploadRunsStarted(), runs);
        QCOMPARE(getIt<HiveServices>().pendingUploads().getPendingUploadAudios().size(),
                 queued); // nothing is dropped here
    }

    void failingListActionsLeaveNeutralValues() {
        SigninFixture fixture;
        Delays::setScale(1.0); // messages stay on the screen while the steps run
        fixture.protocol().setToken(kToken);
        LocalDatas& session = getIt<LocalDatas>();
        // The lists are filled first so the test can show that failing actions reset them instead
        // of keeping them.
        session.templates = {TemplateModel{}};
        session.generalTemplates = {TemplateModel{}, TemplateModel{}};
        session.patientTypes = {QStringLiteral("Earlier")};
        // Three different failures: a 500 for the provider templates, a refusal with a message for
        // the general templates, and malformed JSON for the patient types.
        fixture.server().setFault(QStringLiteral("getProvtemplatename"), StandInFault::withStatus(500));
        fixture.server().addAction(QStringLiteral("templatename"), kNotes, [](const StandInRequest&) {
            return StandInReply::envelope(QStringLiteral("failed"), QStringLiteral("No templates for you"));
        });
        StandInFault malformed;
        malformed.malformedJson = true;
        fixture.server().setFault(QStringLiteral("getAppType"), malformed);

        // The step still returns true; the lists end empty and the patient types fall back to "New
        // Patient".
        QVERIFY(runTask(basicDataSettings()));
        QVERIFY(session.templates.isEmpty());
        QVERIFY(session.generalTemplates.isEmpty());
        QCOMPARE(session.patientTypes, QStringList{QStringLiteral("New Patient")});
        // Only the general templates report a refusal on the screen.
        QCOMPARE(fixture.snacks(), QStringList{QStringLiteral("No templates for you")});
        // The provider templates request that failed with a 500 was sent only once.
        QCOMPARE(fixture.server().countFor(QStringLiteral("getProvtemplatename")), 1);
    }

    // Choosing a template sends its id: one without a usable id is left out like an unreadable entry.
    void templatesWithoutAnIdAreLeftOut() {
        SigninFixture fixture;
        fixture.protocol().setToken(kToken);
        fixture.server().addAction(QStringLiteral("getProvtemplatename"), kNotes, [](const StandInRequest&) {
            // Only the entries with id 11 and id "14" are kept. A null id, a missing id, an object
            // id and a bare string are all dropped, and both kept ids come back as text.
            return StandInReply::success(
                QJsonArray{QJsonObject{{"id", 11}, {"template_name", "Follow-up Visit"}},
                           QJsonObject{{"id", QJsonValue::Null}, {"template_name", "No id"}},
                           QStringLiteral("not an entry"), QJsonObject{{"template_name", "Missing id"}},
                           QJsonObject{{"id", QJsonObject{{"value", 3}}}, {"template_name", "Object id"}},
                           QJsonObject{{"id", "14"}, {"template_name", "Annual Physical"}}});
        });
        const std::optional<QList<TemplateModel>> templates = runTask(getIt<ApiServices>().getTemplates());
        QVERIFY(templates.has_value());
        QStringList read;
        for (const TemplateModel& entry : *templates)
            read.append(entry.id + QLatin1Char(' ') + entry.template_name);
        QCOMPARE(read, (QStringList{QStringLiteral("11 Follow-up Visit"), QStringLiteral("14 Annual Physical")}));
    }

    void templatesAndCountersAreRead() {
        SigninFixture fixture;
        Delays::setScale(1.0); // messages stay on the screen while the steps run
        fixture.protocol().setToken(kToken);
        // The default template list has two entries; the first has id "11".
        const std::optional<QList<TemplateModel>> templates = runTask(getIt<ApiServices>().getTemplates());
        QVERIFY(templates.has_value());
        QCOMPARE(templates->size(), 2);
        QCOMPARE(templates->first().id, QStringLiteral("11"));
        QCOMPARE(templates->first().template_name, QStringLiteral("Follow-up Visit"));

        // Only the date is sent, so 23:30 on 5 March stays "2024-03-05" and does not roll over to
        // the next day.
        QVERIFY(runTask(getIt<ApiServices>().dropDownCounts(QDateTime(QDate(2024, 3, 5), QTime(23, 30)))));
        QCOMPARE(fixture.server().lastRequestFor(QStringLiteral("get_dropdown_counts_2"))->json.toObject(),
                 (QJsonObject{{QStringLiteral("selDate"), QStringLiteral("2024-03-05")}}));
        QCOMPARE(getIt<LocalDatas>().countData.read_count, 3);
        // With no date given, selDate is sent as JSON null.
        QVERIFY(runTask(getIt<ApiServices>().dropDownCounts(std::nullopt)));
        QCOMPARE(fixture.server().lastRequestFor(QStringLiteral("get_dropdown_counts_2"))->json.toObject(),
                 (QJsonObject{{QStringLiteral("selDate"), QJsonValue(QJsonValue::Null)}}));

        // A refused count keeps the counters and shows the server's words.
        fixture.server().addAction(QStringLiteral("get_dropdown_counts_2"), kNotes, [](const StandInRequest&) {
            return StandInReply::refusal(QStringLiteral("No counts today"));
        });
        // The refusal returns true and keeps read_count at 3 from the earlier answer.
        QVERIFY(runTask(getIt<ApiServices>().dropDownCounts(std::nullopt)));
        QCOMPARE(getIt<LocalDatas>().countData.read_count, 3);
        QCOMPARE(fixture.snacks(), QStringList{QStringLiteral("No counts today")});
    }

    void countersOfAnOlderRequestAreDropped() {
        SigninFixture fixture;
        fixture.protocol().setToken(kToken);
        // The handler answers a read_count of 1 for the older date and 7 for any other date, so
        // the test can tell which answer was kept.
        fixture.server().addAction(QStringLiteral("get_dropdown_counts_2"), kNotes, [](const StandInRequest& request) {
            const bool older =
                request.json.toObject().value(QStringLiteral("selDate")).toString() == QLatin1String("2024-03-05");
            return StandInReply::success(QJsonObject{{QStringLiteral("read_count"), older ? 1 : 7},
                                                     {QStringLiteral("unread_count"), 0},
                                                     {QStringLiteral("ehr_posted_count"), 0},
                                                     {QStringLiteral("inactive_count"), 0},
                                                     {QStringLiteral("paused_status"), 0}});
        });
        const QString counts = QStringLiteral("get_dropdown_counts_2");
        // Holding the action keeps both requests waiting at the server until the test releases
        // them.
        fixture.server().hold(counts);

        // The request reaches the server before runTask awaits it. Waiting for each held count
        // fixes the order in which the two requests arrive.
        auto older = getIt<ApiServices>().dropDownCounts(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        QTRY_COMPARE(fixture.server().heldCount(counts), 1);
        auto newer = getIt<ApiServices>().dropDownCounts(QDateTime(QDate(2024, 3, 6), QTime(9, 0)));
        QTRY_COMPARE(fixture.server().heldCount(counts), 2);
        // Releasing the held request at index 1 lets the newer request answer first, and it sets
        // read_count to 7.
        QVERIFY(fixture.server().release(counts, 1));
        QVERIFY(runTask(std::move(newer)));
        QCOMPARE(getIt<LocalDatas>().countData.read_count, 7);
        // The older request answers last, but its counters are dropped and read_count stays at 7.
        fixture.server().releaseAll(counts);
        QVERIFY(runTask(std::move(older)));
        QCOMPARE(getIt<LocalDatas>().countData.read_count, 7);
    }
};

// QTEST_MAIN creates the application object that the network calls and event-loop polling need,
// and runs every slot.
QTEST_MAIN(TestSigninServices)
#include "test_signin_services.moc"
