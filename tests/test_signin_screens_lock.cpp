/*
 * Drives startup from the splash screen through the app lock and checks where each combination of
 * stored token and passcode leads. With no token, the app waits on the splash screen and then
 * opens landing without sending anything. With a token, it loads the session data and then asks
 * the user to create or enter a passcode; home opens only after creation, the right passcode, or a
 * passed device-owner check. Logging out from the forgotten-passcode alert clears the session, the
 * passcode and the token, and discards queued recordings only after a second confirmation. Each
 * test seeds the token, passcode and alert answers before start(), because startup reads them.
 */
#include "signin_screens_fixture.h"

#include "run_task.h"

#include "Bloc/app_lock/passcode_lock_controller.h"
#include "Models/upload_audio_model.h"
#include "Services/hive_services.h"
#include "Services/recordings_folder.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"
#include "Utils/navigator.h"
#include "Views/app_lock/app_lock.h"
#include "Views/app_lock/passcode_screen.h"
#include "stand_in_server.h"
#include "stand_in_signin_actions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QToolButton>

using test_support::runTask;
using test_support::SigninScreensFixture;

// Lets the fingerprint test carry DeviceAuthResult values in its data table.
Q_DECLARE_METATYPE(DeviceAuthResult)

namespace {

const QString kToken = QString(signin_sample::kToken);
// These keychain keys are what keychainHolds and secrets are queried by after a passcode is saved
// or a log-out runs.
const QString kPinKey = QStringLiteral("securityPin");
const QString kJwtKey = QStringLiteral("jwt");
// The alert title is compared verbatim, including its line break and the space after it.
const QString kForgotText = QStringLiteral("Forgot your passcode?\n Simply sign in again to create a new one");
// Splash waits long enough to tell 1 s and 3 s apart, short enough for a test.
constexpr double kSplashScale = 0.01;

// Only visible tool buttons qualify, so a keypad control that is hidden fails with its name
// instead of receiving a click.
void click(SigninScreensFixture& f, const QString& name) {
    auto* button = f.window().findChild<QToolButton*>(name);
    QVERIFY2(button && button->isVisible(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// A recording made here that waits for upload.
void queueRecording() {
    // In the app's own recordings folder, the only place whose files a log-out may delete.
    const QString path = QDir(RecordingsFolder::path().value()).filePath(QStringLiteral("audio-1.m4a"));
    // The write must store all 5 bytes, or the test fails before anything is queued.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("audio") == 5);
    file.close();
    // Marked completed and pointing at the file just written, so the entry counts as waiting for
    // upload.
    UploadAudioModel model;
    model.patientName = QStringLiteral("Queued Patient");
    model.patientType = QStringLiteral("New Patient");
    model.audioId = QStringLiteral("0");
    model.audioCompleted = true;
    model.recordedPath = path;
    // runTask runs the store to completion; value_or(false) treats a missing result as failure.
    QVERIFY(runTask(getIt<HiveServices>().pendingUploads().storePendingUploadAudios(model)).value_or(false));
}

} // namespace

class TestSigninScreensLock : public QObject {
    Q_OBJECT

private slots:
    // A null QString means nothing is stored, while "" stores an empty token; the test relies on
    // telling the two apart.
    void withoutTokenLandingOpensAfterThreeSecondsAndNothingIsSent_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("no token stored") << QString();
        QTest::newRow("an empty token is no session") << QString("");
    }

    void withoutTokenLandingOpensAfterThreeSecondsAndNothingIsSent() {
        QFETCH(QString, stored);
        SigninScreensFixture f;
        // Stored only for the empty-string row, so the first row starts with no token at all.
        if (!stored.isNull())
            f.storeToken(stored);
        Delays::setScale(kSplashScale);
        QElapsedTimer clock;
        clock.start();
        f.start();
        // Right after start() the splash route is shown, with its footer.
        QCOMPARE(f.route(), QStringLiteral("/"));
        QVERIFY(f.find<QWidget>(QStringLiteral("splashFooterLabel")));

        QTRY_COMPARE(f.route(), QStringLiteral("/landing_screen"));
        // A timer never fires before its period (a coarse one at most 5% early).
        QVERIFY2(clock.elapsed() >= 28, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!f.passcodeScreen());
        QCOMPARE(f.server().requests().size(), 0);
        QVERIFY(!getIt<LocalDatas>().jwt);
    }

    // Each row is a stored passcode that must be treated as missing: none at all, an empty string,
    // or one containing letters.
    void tokenWithoutUsablePasscodeCreatesOneThenOpensHome_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("no passcode stored") << QString();
        QTest::newRow("an empty passcode counts as none") << QString("");
        QTest::newRow("a passcode with letters counts as none") << QStringLiteral("12ab");
    }

    void tokenWithoutUsablePasscodeCreatesOneThenOpensHome() {
        QFETCH(QString, stored);
        SigninScreensFixture f;
        f.storeToken(kToken);
        if (!stored.isNull())
            f.storePin(stored);
        Delays::setScale(kSplashScale);
        QElapsedTimer clock;
        clock.start();
        f.start();

        QTRY_VERIFY(f.passcodeScreen());
        // The token path waits one scaled second, so 10 ms with the same 5% allowance gives 9.5
        // ms, checked as 9.
        QVERIFY2(clock.elapsed() >= 9, qPrintable(QString::number(clock.elapsed())));
        // The session and its basic data come before the passcode.
        QCOMPARE(getIt<LocalDatas>().jwt, std::optional<QString>(kToken));
        QCOMPARE(f.server().countFor(QStringLiteral("getUserBasicInfo")), 1);
        QCOMPARE(f.server().countFor(QStringLiteral("getProvtemplatename")), 1);
        // The basic-data request is authorised with the stored token as a Bearer header.
        QCOMPARE(f.server().lastRequestFor(QStringLiteral("getUserBasicInfo"))->header("Authorization"),
                 QByteArray("Bearer ") + kToken.toUtf8());

        PasscodeScreen* screen = f.passcodeScreen();
        QCOMPARE(screen->title(), QStringLiteral("Set Passcode"));
        // The device-owner button is hidden while a passcode is being created.
        QVERIFY(!f.shown(QStringLiteral("passcodeCustomButton")));
        f.typePasscode(QStringLiteral("1357"));
        QCOMPARE(screen->title(), QStringLiteral("Confirm Passcode"));
        // Until the confirmation matches, the route stays on the splash screen.
        QCOMPARE(f.route(), QStringLiteral("/"));
        f.typePasscode(QStringLiteral("1357"));

        QTRY_COMPARE(f.route(), QStringLiteral("/home"));
        QCOMPARE(f.storedPin(), std::optional<QString>(QStringLiteral("1357")));
        // The passcode is saved both in the fixture's store and in the keychain under securityPin.
        QCOMPARE(f.signin().keychain()->secrets.value(kPinKey), QStringLiteral("1357"));
        QVERIFY(!f.passcodeScreen());
    }

    void passcodeCreationCannotBeEscaped() {
        SigninScreensFixture f;
        f.storeToken(kToken);
        f.start();
        QTRY_VERIFY(f.passcodeScreen());
        PasscodeScreen* screen = f.passcodeScreen();
        // Creation offers no cancel control.
        QVERIFY(!f.shown(QStringLiteral("passcodeCancelButton")));

        // Escape and Tab neither close the screen nor clear the two digits typed; Backspace
        // removes one digit at a time.
        QTest::keyClick(screen, Qt::Key_Escape);
        f.typePasscode(QStringLiteral("12"));
        QTest::keyClick(screen, Qt::Key_Escape);
        QTest::keyClick(screen, Qt::Key_Tab);
        QCOMPARE(f.passcodeScreen(), screen);
        QCOMPARE(screen->enteredDigits(), 2);
        QTest::keyClick(screen, Qt::Key_Backspace);
        QCOMPARE(screen->enteredDigits(), 1);
        QTest::keyClick(screen, Qt::Key_Backspace);

        // A confirmation that differs is refused and asked again against the same first entry.
        f.typePasscode(QStringLiteral("1234"));
        f.typePasscode(QStringLiteral("4321"));
        // After a mismatch the screen stays on Confirm with the digits cleared, so retyping 1234
        // matches the first entry.
        QCOMPARE(screen->title(), QStringLiteral("Confirm Passcode"));
        QCOMPARE(screen->enteredDigits(), 0);
        QTest::qWait(20);
        QVERIFY(!f.storedPin());
        QCOMPARE(f.route(), QStringLiteral("/"));

        f.typePasscode(QStringLiteral("1234"));
        QTRY_COMPARE(f.route(), QStringLiteral("/home"));
        QCOMPARE(f.storedPin(), std::optional<QString>(QStringLiteral("1234")));
    }

    void aPasscodeTheKeychainRefusesIsAskedForAgain() {
        SigninScreensFixture f;
        f.storeToken(kToken);
        f.start();
        QTRY_VERIFY(f.passcodeScreen());
        PasscodeScreen* screen = f.passcodeScreen();

        // Forcing the keychain write to fail shows what happens when the passcode cannot be saved.
        f.signin().keychain()->writeError = QStringLiteral("the keychain is locked");
        f.typePasscode(QStringLiteral("1357"));
        f.typePasscode(QStringLiteral("1357"));
        // A failed save returns to Set Passcode with a snack; nothing is stored and home does not
        // open.
        QTRY_COMPARE(screen->title(), QStringLiteral("Set Passcode"));
        QVERIFY(f.snacks().contains(QStringLiteral("The passcode could not be saved. Please set it again.")));
        QVERIFY(!f.storedPin());
        QCOMPARE(f.route(), QStringLiteral("/"));

        // With the error cleared, a new passcode pair is saved and opens home.
        f.signin().keychain()->writeError.reset();
        f.typePasscode(QStringLiteral("8080"));
        f.typePasscode(QStringLiteral("8080"));
        QTRY_COMPARE(f.route(), QStringLiteral("/home"));
        QCOMPARE(f.signin().keychain()->secrets.value(kPinKey), QStringLiteral("8080"));
    }

    void anUnreachableServerStillLeadsToThePasscode() {
        SigninScreensFixture f;
        f.storeToken(kToken);
        f.storePin(QStringLiteral("2468"));
        // Even with no server reachable, a stored token and passcode still reach the entry screen,
        // and the passcode still unlocks.
        f.signin().protocol().pointAtClosedPort();
        f.start();
        QTRY_VERIFY(f.passcodeScreen());
        QCOMPARE(f.passcodeScreen()->title(), QStringLiteral("Enter Passcode"));
        f.typePasscode(QStringLiteral("2468"));
        QTRY_COMPARE(f.route(), QStringLiteral("/home"));
    }

    void onlyTheRightPasscodeOpensHome() {
        SigninScreensFixture f;
        f.storeToken(kToken);
        f.storePin(QStringLiteral("2468"));
        f.start();
        QTRY_VERIFY(f.passcodeScreen());
        PasscodeScreen* screen = f.passcodeScreen();
        QCOMPARE(screen->title(), QStringLiteral("Enter Passcode"));
        // In entry mode the device-owner button shows, while the cancel control stays hidden
        // because this lock cannot be cancelled.
        QVERIFY(f.shown(QStringLiteral("passcodeCustomButton")));
        QVERIFY(!f.shown(QStringLiteral("passcodeCancelButton")));

        // A wrong entry clears the digits; Escape does nothing on a lock that cannot be cancelled.
        f.typePasscode(QStringLiteral("8642"));
        QTest::keyClick(screen, Qt::Key_Escape);
        QTest::qWait(20);
        QCOMPARE(f.passcodeScreen(), screen);
        QCOMPARE(screen->enteredDigits(), 0);
        QCOMPARE(f.route(), QStringLiteral("/"));

        // The keypad's own keys type as the keyboard does.
        for (const QString& digit : {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6")})
            click(f, QStringLiteral("passcodeDigit%1Button").arg(digit));
        QVERIFY(f.shown(QStringLiteral("passcodeDeleteButton")));
        // Typing 2, 4, 6 and then deleting leaves "24"; adding 6 and 8 completes 2468.
        click(f, QStringLiteral("passcodeDeleteButton"));
        QCOMPARE(screen->enteredDigits(), 2);
        click(f, QStringLiteral("passcodeDigit6Button"));
        click(f, QStringLiteral("passcodeDigit8Button"));
        QTRY_COMPARE(f.route(), QStringLiteral("/home"));
        QVERIFY(!f.passcodeScreen());
        QCOMPARE(f.storedPin(), std::optional<QString>(QStringLiteral("2468")));
    }

    void everyThirdWrongEntryOffersToSignInAgain() {
        SigninScreensFixture f;
        // Answering Cancel keeps the lock up so the wrong-entry count can keep growing.
        f.answerAlerts(SigninScreensFixture::AlertAnswer::Cancel); // "Try Again"
        f.storeToken(kToken);
        f.storePin(QStringLiteral("2468"));
        f.start();
        QTRY_VERIFY(f.passcodeScreen());

        // Two wrong entries raise no alert; the third raises the first alert.
        f.typePasscode(QStringLiteral("0000"));
        f.typePasscode(QStringLiteral("1111"));
        QTest::qWait(20);
        QCOMPARE(f.alerts().size(), 0);
        f.typePasscode(QStringLiteral("2222"));
        QTRY_COMPARE(f.alerts().size(), 1);
        const DialogRequest alert = f.alerts().first();
        QCOMPARE(alert.title, kForgotText);
        QCOMPARE(alert.okText, QStringLiteral("Log Out"));
        QCOMPARE(alert.cancelText, QStringLiteral("Try Again"));
        // The alert can be dismissed by the barrier, and the passcode screen stays up behind it.
        QVERIFY(alert.changePlace); // "Try Again" on the left, "Log Out" on the right
        QVERIFY(alert.barrierDismissible);
        QVERIFY(f.passcodeScreen());

        // The count starts over after each alert: entries four and five stay silent and the sixth
        // raises the second alert.
        f.typePasscode(QStringLiteral("3333"));
        f.typePasscode(QStringLiteral("4444"));
        QTest::qWait(20);
        QCOMPARE(f.alerts().size(), 1);
        f.typePasscode(QStringLiteral("5555"));
        QTRY_COMPARE(f.alerts().size(), 2);
        QCOMPARE(f.route(), QStringLiteral("/"));
        QCOMPARE(f.storedPin(), std::optional<QString>(QStringLiteral("2468")));

        // Wrong entries changed nothing, so the stored passcode still unlocks.
        f.typePasscode(QStringLiteral("2468"));
        QTRY_COMPARE(f.route(), QStringLiteral("/home"));
    }

    void logOutFromTheLockEndsTheSessionBeforeTheLandingScreen() {
        SigninScreensFixture f;
        f.answerAlerts(SigninScreensFixture::AlertAnswer::Ok); // "Log Out"
        f.storeToken(kToken);
        f.storePin(QStringLiteral("2468"));
        f.start();
        QTRY_VERIFY(f.passcodeScreen());

        // Each field starts at the opposite of the expected value, so the checks pass only if the
        // snapshot was taken.
        struct Seen {
            bool landing = false;
            std::optional<QString> pin;
            bool pinInKeychain = true;
            bool tokenInKeychain = true;
            std::optional<QString> sessionToken;
        };
        auto seen = std::make_shared<Seen>();
        // The snapshot is taken the first time the route becomes landing, proving the session was
        // cleared before that screen appeared.
        QObject::connect(Navigator::root(), &Navigator::routeChanged, &f.window(), [&f, seen] {
            if (seen->landing || f.route() != QLatin1String("/landing_screen"))
                return;
            seen->landing = true;
            seen->pin = f.storedPin();
            seen->pinInKeychain = f.keychainHolds(kPinKey);
            seen->tokenInKeychain = f.keychainHolds(kJwtKey);
            seen->sessionToken = getIt<LocalDatas>().jwt;
        });

        // Three wrong entries raise the alert, which is answered Log Out.
        f.typePasscode(QStringLiteral("0000"));
        f.typePasscode(QStringLiteral("0000"));
        f.typePasscode(QStringLiteral("0000"));
        QTRY_VERIFY(seen->landing);
        QVERIFY(!seen->pin);
        QVERIFY(!seen->pinInKeychain);
        QVERIFY(!seen->tokenInKeychain);
        QVERIFY(!seen->sessionToken);
        QVERIFY(!f.storedToken());
        QVERIFY(!f.passcodeScreen());

        // The lock answered false: the splash screen opens nothing more.
        QTest::qWait(30);
        // The stack holds only the landing route once the lock has resolved.
        QCOMPARE(f.route(), QStringLiteral("/landing_screen"));
        QCOMPARE(Navigator::root()->routeNames(), QStringList{QStringLiteral("/landing_screen")});
    }

    void logOutFromTheLockAsksBeforeDiscardingQueuedRecordings_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Cancel keeps the session, the queue and the lock") << false;
        QTest::newRow("OK ends the session and empties the queue") << true;
    }

    // A queued recording triggers a second question before log-out, and only OK discards the queue
    // and its file.
    void logOutFromTheLockAsksBeforeDiscardingQueuedRecordings() {
        QFETCH(bool, confirmed);
        using Answer = SigninScreensFixture::AlertAnswer;
        SigninScreensFixture f;
        f.storeToken(kToken);
        f.storePin(QStringLiteral("2468"));
        queueRecording();
        // The queued file's path is kept so its deletion or survival can be checked later.
        const QString recording =
            getIt<HiveServices>().pendingUploads().getPendingUploadAudios().first().recordedPath.value();
        // "Log Out" in the forgotten-passcode alert, then the answer to the discard question.
        f.answerAlertsInTurn({Answer::Ok, confirmed ? Answer::Ok : Answer::Cancel});
        f.start();
        QTRY_VERIFY(f.passcodeScreen());

        f.typePasscode(QStringLiteral("0000"));
        f.typePasscode(QStringLiteral("0000"));
        f.typePasscode(QStringLiteral("0000"));
        // The second alert states the number of queued recordings, here 1.
        QTRY_COMPARE(f.alerts().size(), 2);
        QCOMPARE(f.alerts().at(0).title, kForgotText);
        QCOMPARE(f.alerts().at(1).title, QStringLiteral("1 recording is waiting for upload and will be discarded if "
                                                        "you log out. Log out anyway?"));

        if (confirmed) {
            QTRY_COMPARE(f.route(), QStringLiteral("/landing_screen"));
            QVERIFY(!f.passcodeScreen());
            QVERIFY(!getIt<LocalDatas>().jwt);
            QVERIFY(!f.storedToken());
            QVERIFY(!f.storedPin());
            QVERIFY(getIt<HiveServices>().pendingUploads().getPendingUploadAudios().isEmpty());
            QVERIFY(!QFile::exists(recording));
            return;
        }
        // Kept: still locked, nothing lost, and the passcode still unlocks.
        QTRY_VERIFY(f.passcodeScreen() && !f.passcodeScreen()->controller()->isBusy());
        QCOMPARE(f.route(), QStringLiteral("/"));
        QCOMPARE(f.storedToken(), std::optional<QString>(kToken));
        QCOMPARE(getIt<LocalDatas>().jwt, std::optional<QString>(kToken));
        QCOMPARE(f.storedPin(), std::optional<QString>(QStringLiteral("2468")));
        QCOMPARE(getIt<HiveServices>().pendingUploads().getPendingUploadAudios().size(), 1);
        QVERIFY(QFile::exists(recording));
        f.typePasscode(QStringLiteral("2468"));
        QTRY_COMPARE(f.route(), QStringLiteral("/home"));
        QCOMPARE(getIt<HiveServices>().pendingUploads().getPendingUploadAudios().size(), 1);
    }

    void fingerprintButton_data() {
        QTest::addColumn<DeviceAuthResult>("answer");
        QTest::addColumn<bool>("unlocks");
        QTest::newRow("no device-owner check here keeps the lock") << DeviceAuthResult::NotAvailable << false;
        QTest::newRow("a refused check keeps the lock") << DeviceAuthResult::Refused << false;
        QTest::newRow("a passed check unlocks") << DeviceAuthResult::Authenticated << true;
    }

    void fingerprintButton() {
        QFETCH(DeviceAuthResult, answer);
        QFETCH(bool, unlocks);
        SigninScreensFixture f;
        // The answer is set before start(), so the single check the button starts receives it.
        f.deviceAuth().answer = answer;
        f.storeToken(kToken);
        f.storePin(QStringLiteral("2468"));
        f.start();
        QTRY_VERIFY(f.passcodeScreen());

        click(f, QStringLiteral("passcodeCustomButton"));
        // The button asks the device exactly once, giving this reason.
        QTRY_COMPARE(f.deviceAuth().reasons, QStringList{QStringLiteral("Please authenticate to log in")});
        if (unlocks) {
            QTRY_COMPARE(f.route(), QStringLiteral("/home"));
            return;
        }
        // After a refusal or an unavailable check, the lock stays and the passcode still works.
        QTest::qWait(20);
        QVERIFY(f.passcodeScreen());
        QCOMPARE(f.route(), QStringLiteral("/"));
        // The passcode still unlocks.
        f.typePasscode(QStringLiteral("2468"));
        QTRY_COMPARE(f.route(), QStringLiteral("/home"));
    }

    void aLockThatMayBeCancelledAnswersFalse_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("the clear control") << false;
        QTest::newRow("the escape key") << true;
    }

    // A lock opened with its cancellable flag set on the landing page must resolve false when
    // closed.
    void aLockThatMayBeCancelledAnswersFalse() {
        QFETCH(bool, byEscape);
        SigninScreensFixture f;
        f.storePin(QStringLiteral("2468"));
        f.start();
        QTRY_COMPARE(f.route(), QStringLiteral("/landing_screen"));

        // Stays empty until the continuation runs, so has_value() shows that the lock has
        // resolved.
        auto result = std::make_shared<std::optional<bool>>();
        auto waiting = AppLock::lockScreen(f.page(), QStringLiteral("2468"), true).then([result](bool unlocked) {
            *result = unlocked;
        });
        QTRY_VERIFY(f.passcodeScreen());
        PasscodeScreen* screen = f.passcodeScreen();
        // With no digits entered, the cell shows the cancel control.
        QVERIFY(f.shown(QStringLiteral("passcodeCancelButton")));

        // While digits are entered the cell holds the delete control, and Escape waits.
        f.typePasscode(QStringLiteral("2"));
        // One digit swaps cancel for delete, and Escape is ignored while digits are present;
        // Backspace then empties the entry.
        QVERIFY(!f.shown(QStringLiteral("passcodeCancelButton")));
        QTest::keyClick(screen, Qt::Key_Escape);
        QCOMPARE(f.passcodeScreen(), screen);
        QTest::keyClick(screen, Qt::Key_Backspace);

        if (byEscape)
            QTest::keyClick(screen, Qt::Key_Escape);
        else
            click(f, QStringLiteral("passcodeCancelButton"));
        QTRY_VERIFY(result->has_value());
        // Closing resolves false, removes the screen and leaves the stored passcode and the route
        // untouched.
        QCOMPARE(**result, false);
        QVERIFY(!f.passcodeScreen());
        QCOMPARE(f.storedPin(), std::optional<QString>(QStringLiteral("2468")));
        QCOMPARE(f.route(), QStringLiteral("/landing_screen"));
    }
};

// QTEST_MAIN creates the application object and runs each private slot with its data rows.
QTEST_MAIN(TestSigninScreensLock)
#include "test_signin_screens_lock.moc"
