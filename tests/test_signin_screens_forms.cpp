/*
 * Drives the sign-in landing form and the three-step password recovery screen with real key
 * presses and clicks, then checks routes, labels, snack messages and the requests the fixture's
 * server recorded. Each test builds its own SigninScreensFixture, and most reach the landing route
 * through openLanding or openRecovery. The helpers find widgets by object name and record a
 * failure naming the widget when one is missing. The Submit and Server enums travel through Qt's
 * test data tables, which is why both are declared as metatypes. Recovery tests shrink delays with
 * Delays::setScale so countdowns and pauses finish within the polling timeouts, and they hook the
 * bloc's stateChanged signal to catch states that last only briefly.
 */
#include "signin_screens_fixture.h"

#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Bloc/forgot_password/forgot_password_bloc.h"
#include "Utils/current_screen.h"
#include "Utils/delays.h"
#include "Utils/expiry_timer.h"
#include "Utils/navigator.h"
#include "Views/app_lock/passcode_screen.h"
#include "Views/forgot_password/forgot_password_screen.h"
#include "plugin_registry.h"
#include "stand_in_server.h"
#include "url_launcher/url_launcher_plugin.h"
#include "stand_in_signin_actions.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using test_support::SigninScreensFixture;

namespace {

using namespace std::chrono_literals;

// The sample credentials come from signin_sample, so the typed values match what the server's
// default actions accept. The four action names below are the keys that countFor, lastRequestFor
// and hold look requests up by.
const QString kEmail = QString(signin_sample::kEmail);
const QString kPassword = QString(signin_sample::kPassword);
const QString kToken = QString(signin_sample::kToken);
const QString kCode = QString(signin_sample::kRecoveryCode);
const QString kLogin = QStringLiteral("chkUserWebLogin");
const QString kSendCode = QStringLiteral("forgotPasswordOTPSend");
const QString kVerifyCode = QStringLiteral("forgotPasswordOTPVerify");
const QString kReset = QStringLiteral("resetPasswordRequest");
// Passes every client-side strength check, as recoveryWalksItsThreeSteps proves by reaching the
// success state with it.
const QString kNewPassword = QStringLiteral("Fresh@Pass42");

// Submit picks how the form is sent. Server picks how signIn's server behaves: AsSampled keeps the
// default actions, RefusesWithoutMessage swaps the login action for a failed envelope with no
// message, Unreachable points the protocol at a closed port, and Untrusted clears the extra CA
// file so the TLS handshake fails.
enum class Submit { Enter, Click };
enum class Server { AsSampled, RefusesWithoutMessage, Unreachable, Untrusted };

// Replaces the field's content the way a user would: select all, one Backspace to delete the
// selection, then one key event per character so edit signals and validation fire. An empty text
// simply leaves the field cleared. On a missing widget QVERIFY2 records the failure with the name
// and returns from this helper only.
void typeInto(SigninScreensFixture& f, const QString& name, const QString& text) {
    QLineEdit* edit = f.lineEdit(name);
    QVERIFY2(edit, qPrintable(name));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Return on a line edit is how the screens are submitted from the keyboard; the tests use it
// alongside button clicks.
void pressEnter(SigninScreensFixture& f, const QString& name) {
    QLineEdit* edit = f.lineEdit(name);
    QVERIFY2(edit, qPrintable(name));
    QTest::keyClick(edit, Qt::Key_Return);
}

// Looks up any QAbstractButton, so push and tool buttons both match; mouseClick presses at the
// widget's centre.
void clickButton(SigninScreensFixture& f, const QString& name) {
    auto* button = f.find<QAbstractButton>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// A missing label yields "<no name>" instead of a null dereference, so a QCOMPARE against the
// expected text fails with a readable value.
QString labelText(SigninScreensFixture& f, const QString& name) {
    auto* label = f.find<QLabel>(name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

// The landing screen as a fresh start shows it.
void openLanding(SigninScreensFixture& f) {
    f.start();
    // QTRY_COMPARE polls the event loop until the route matches or the default timeout runs out,
    // because navigation happens asynchronously after start().
    QTRY_COMPARE(f.route(), QStringLiteral("/landing_screen"));
}

void openRecovery(SigninScreensFixture& f) {
    openLanding(f);
    clickButton(f, QStringLiteral("forgotPasswordButton"));
    // Reached only through the landing screen's button, so the navigator stack holds the landing
    // page underneath.
    QTRY_COMPARE(f.route(), QStringLiteral("/forgot_password_screen"));
}

// Counts the times a widget is hidden, however briefly.
class HideCounter : public QObject {
public:
    // A null widget aborts the whole run through qFatal rather than failing one test. The filter
    // stops watching when this object is destroyed, because Qt removes an event filter whose
    // object goes away.
    explicit HideCounter(QWidget* widget) {
        if (!widget)
            qFatal("nothing to watch");
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    // Returning the base result, which is false, lets the Hide event still reach the widget; only
    // the count is affected.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Collects URLs instead of opening them, and reports every launch as successful.
class RecordingUrlLauncher final : public UrlLauncherPlugin {
public:
    QList<QUrl> urls;
    bool launch(const QUrl& url) override {
        urls << url;
        return true;
    }
};

// The shown countdown; one removed by a request may linger hidden until it is deleted.
ExpiryTimer* countdown(SigninScreensFixture& f) {
    // Returns the first visible child named expiryTimer on the current page, or null when there is
    // no page or every such timer is hidden.
    if (!f.page())
        return nullptr;
    for (ExpiryTimer* timer : f.page()->findChildren<ExpiryTimer*>(QStringLiteral("expiryTimer")))
        if (timer->isVisible())
            return timer;
    return nullptr;
}

} // namespace

// These declarations let QTest::addColumn and QFETCH carry the two enums.
Q_DECLARE_METATYPE(Submit)
Q_DECLARE_METATYPE(Server)

class TestSigninScreensForms : public QObject {
    Q_OBJECT

private slots:
    // Focus can be given after the page is shown, hence the polling compare; the password field
    // must also be masked.
    void landingFocusesTheFirstField() {
        SigninScreensFixture f;
        openLanding(f);
        QTRY_COMPARE(QApplication::focusWidget(), f.lineEdit(QStringLiteral("emailLineEdit")));
        QCOMPARE(CurrentScreen::get(), f.page());
        QCOMPARE(f.lineEdit(QStringLiteral("passwordLineEdit"))->echoMode(), QLineEdit::Password);
    }

    // Each row gives the typed password, how the form is sent, the server behaviour, whether a
    // passcode already exists, the expected outcome, and the snack list expected on failure.
    void signIn_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<Submit>("submit");
        QTest::addColumn<Server>("server");
        QTest::addColumn<bool>("pinStored");
        QTest::addColumn<bool>("signsIn");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("problem"); // under the form; empty: none shown

        // With no stored passcode, a successful sign-in must pass through passcode creation before
        // home.
        QTest::newRow("Enter, no passcode yet: creation, then home")
            << kPassword << Submit::Enter << Server::AsSampled << false << true << QStringList{} << QString();
        QTest::newRow("a click with a stored passcode goes straight home")
            << kPassword << Submit::Click << Server::AsSampled << true << true << QStringList{} << QString();
        // The default login action refuses this password; its message arrives as a snack while the
        // problem label stays hidden.
        QTest::newRow("a refusal shows the server's message and keeps the form")
            << QStringLiteral("Wrong-pass1") << Submit::Enter << Server::AsSampled << false << false
            << QStringList{QStringLiteral("Invalid username or password")} << QString();
        QTest::newRow("a refusal without a message shows nothing")
            << kPassword << Submit::Click << Server::RefusesWithoutMessage << false << false << QStringList{}
            << QString();
        // Transport failures have no server message, so the text appears under the form instead of
        // in a snack.
        QTest::newRow("no connection says so under the form")
            << kPassword << Submit::Enter << Server::Unreachable << false << false << QStringList{}
            << QStringLiteral("Cannot reach the Notewise server");
        QTest::newRow("an untrusted certificate says so under the form")
            << kPassword << Submit::Click << Server::Untrusted << false << false << QStringList{}
            << QStringLiteral("The server's certificate is not trusted");
    }

    void signIn() {
        QFETCH(QString, password);
        QFETCH(Submit, submit);
        QFETCH(Server, server);
        QFETCH(bool, pinStored);
        QFETCH(bool, signsIn);
        QFETCH(QStringList, messages);
        QFETCH(QString, problem);
        SigninScreensFixture f;
        // Stored before start() so the app sees a passcode once the sign-in succeeds.
        if (pinStored)
            f.storePin(QStringLiteral("9753"));
        // Replaces the default login action for this row only, giving a failed status with no
        // message.
        if (server == Server::RefusesWithoutMessage)
            f.server().addAction(kLogin, QStringLiteral("ParlixUser"), [](const StandInRequest&) {
                return StandInReply::envelope(QStringLiteral("failed"), std::nullopt);
            });
        openLanding(f);
        // Applied after the landing screen is up, so they affect only requests made from here on.
        if (server == Server::Unreachable)
            f.signin().protocol().pointAtClosedPort();
        if (server == Server::Untrusted)
            f.signin().protocol().setExtraCaFile(QString());

        typeInto(f, QStringLiteral("emailLineEdit"), kEmail);
        typeInto(f, QStringLiteral("passwordLineEdit"), password);
        if (submit == Submit::Enter)
            pressEnter(f, QStringLiteral("passwordLineEdit"));
        else
            clickButton(f, QStringLiteral("signInButton"));
        // The loader must show synchronously on submit, before any reply has arrived.
        QVERIFY(f.loaderShown());

        if (signsIn) {
            if (!pinStored) {
                // The loader is gone by the time the creation screen shows. The specialties may be
                // fetched more than once, but the basic data exactly once.
                QTRY_VERIFY(f.passcodeScreen());
                QVERIFY(!f.loaderShown());
                QCOMPARE(f.passcodeScreen()->title(), QStringLiteral("Set Passcode"));
                // The specialties and the basic data came before the passcode.
                QVERIFY(f.server().countFor(QStringLiteral("getMasterSpecialty")) >= 1);
                QCOMPARE(f.server().countFor(QStringLiteral("getUserBasicInfo")), 1);
                // Typed twice: the first entry sets the passcode and the second confirms it.
                f.typePasscode(QStringLiteral("2580"));
                f.typePasscode(QStringLiteral("2580"));
            }
            QTRY_COMPARE(f.route(), QStringLiteral("/home"));
            // The new token is persisted, and a passcode that already existed is kept rather than
            // replaced.
            QCOMPARE(f.storedToken(), std::optional<QString>(kToken));
            QCOMPARE(f.storedPin(),
                     std::optional<QString>(pinStored ? QStringLiteral("9753") : QStringLiteral("2580")));
            // Only the success rows reach this point, and all of them type kPassword, so the sent
            // field must equal it.
            const StandInRequest sent = *f.server().lastRequestFor(kLogin);
            QCOMPARE(sent.field(QStringLiteral("txtUserName")), kEmail);
            QCOMPARE(sent.field(QStringLiteral("txtPassword")), kPassword);
            QVERIFY(!f.snacks().contains(QStringLiteral("Invalid username or password")));
            return;
        }

        // Failure path: wait for the loader to go before checking what stayed behind.
        QTRY_VERIFY(!f.loaderShown());
        // Only these two server modes are reached by the request; the Unreachable count is left
        // unchecked.
        if (server == Server::AsSampled || server == Server::RefusesWithoutMessage)
            QCOMPARE(f.server().countFor(kLogin), 1);
        // The handshake failed, so no request reached the server.
        if (server == Server::Untrusted)
            QCOMPARE(f.server().countFor(kLogin), 0);
        // The problem label is visible exactly when the row expects a text, so an empty
        // expectation also asserts that it is hidden.
        QCOMPARE(f.shown(QStringLiteral("signInProblemLabel")), !problem.isEmpty());
        if (!problem.isEmpty())
            QCOMPARE(labelText(f, QStringLiteral("signInProblemLabel")), problem);
        // This short wait gives any late navigation a chance to happen before the route is checked
        // to have stayed put.
        QTest::qWait(30);
        QCOMPARE(f.route(), QStringLiteral("/landing_screen"));
        QVERIFY(!f.passcodeScreen());
        // A failed attempt keeps both typed values so the user can retry.
        QCOMPARE(f.lineEdit(QStringLiteral("emailLineEdit"))->text(), kEmail);
        QCOMPARE(f.lineEdit(QStringLiteral("passwordLineEdit"))->text(), password);
        QCOMPARE(f.snacks(), messages);
        // No session may survive a failure, neither in memory nor in storage.
        QVERIFY(!getIt<LocalDatas>().jwt);
        QVERIFY(!f.storedToken());
    }

    void signUpOpensTheOnboardingInTheApp() {
        SigninScreensFixture f;
        // Registered before the landing screen opens, so any URL the app launched would be
        // recorded here; the raw pointer stays valid while the registry owns the object.
        auto launcher = std::make_unique<RecordingUrlLauncher>();
        RecordingUrlLauncher* opened = launcher.get();
        pluginRegistry().registerPlugin<UrlLauncherPlugin>(QStringLiteral("RecordingUrlLauncher"), std::move(launcher));
        openLanding(f);
        clickButton(f, QStringLiteral("signUpButton"));
        QTRY_COMPARE(f.route(), QStringLiteral("/pc_signup_screen"));
        // Sign-up must stay inside the app: it navigates to the sign-up route and launches
        // nothing.
        QVERIFY(opened->urls.isEmpty());
    }

    // Each row names the label that must carry the error, since email and password errors appear
    // in different places.
    void invalidInputIsNotSent_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("errorLabel");
        QTest::addColumn<QString>("error");
        QTest::newRow("an empty e-mail address") << QString() << kPassword << "emailErrorLabel"
                                                 << "Login ID cannot be empty";
        QTest::newRow("a malformed e-mail address") << QStringLiteral("demo@notewise") << kPassword << "emailErrorLabel"
                                                    << "Please enter a valid email address";
        QTest::newRow("an empty password") << kEmail << QString() << "passwordErrorLabel"
                                           << "Password can't be empty";
    }

    // A client-side validation error shows its text, keeps the loader down and, even after a short
    // wait, sends no login request.
    void invalidInputIsNotSent() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, errorLabel);
        QFETCH(QString, error);
        SigninScreensFixture f;
        openLanding(f);
        typeInto(f, QStringLiteral("emailLineEdit"), email);
        typeInto(f, QStringLiteral("passwordLineEdit"), password);
        pressEnter(f, QStringLiteral("passwordLineEdit"));
        QCOMPARE(labelText(f, errorLabel), error);
        QVERIFY(!f.loaderShown());
        QTest::qWait(30);
        QCOMPARE(f.server().countFor(kLogin), 0);
    }

    // Holding the login action keeps the first request unanswered, so every later submit happens
    // while a sign-in is in flight.
    void oneSignInAtATime() {
        SigninScreensFixture f;
        f.server().hold(kLogin);
        openLanding(f);
        typeInto(f, QStringLiteral("emailLineEdit"), kEmail);
        typeInto(f, QStringLiteral("passwordLineEdit"), kPassword);
        // Four submits from different sources: Enter twice on the password field, Enter on the
        // email field, and a click.
        pressEnter(f, QStringLiteral("passwordLineEdit"));
        pressEnter(f, QStringLiteral("passwordLineEdit"));
        pressEnter(f, QStringLiteral("emailLineEdit"));
        clickButton(f, QStringLiteral("signInButton"));
        // Exactly one request reaches the server; the other three submits are dropped while the
        // first is pending.
        QTRY_COMPARE(f.server().heldCount(kLogin), 1);
        // The loader stays up while the server is answering.
        QVERIFY(f.loaderShown());

        // Answering the held request lets the sign-in finish, and with no stored passcode it opens
        // the creation screen.
        f.server().releaseAll(kLogin);
        QTRY_VERIFY(f.passcodeScreen());
        QCOMPARE(f.server().countFor(kLogin), 1);
        // Keys typed on the form while the passcode is created start nothing either.
        pressEnter(f, QStringLiteral("passwordLineEdit"));
        QTest::qWait(30);
        QCOMPARE(f.server().countFor(kLogin), 1);
        // Exactly one passcode screen exists, so the late Enter did not stack a second one.
        QCOMPARE(f.window().findChildren<PasscodeScreen*>().size(), 1);
    }

    // Walks email, then code, then new password, checking which field, button label and countdown
    // each step shows.
    void recoveryWalksItsThreeSteps() {
        SigninScreensFixture f;
        // The countdown ticks every 10 ms, slow enough to read it near its start.
        Delays::setScale(0.01);
        // Button labels are compared verbatim, including their trailing spaces and spelling.
        openRecovery(f);
        QCOMPARE(labelText(f, QStringLiteral("forgotPasswordTitleLabel")), QStringLiteral("Forgot Password"));
        QCOMPARE(labelText(f, QStringLiteral("forgotPasswordMainButtonLabel")),
                 QStringLiteral("Send Verification PIN "));
        QVERIFY(!f.shown(QStringLiteral("otpLineEdit")));
        QVERIFY(!countdown(f));
        QTRY_COMPARE(QApplication::focusWidget(), f.lineEdit(QStringLiteral("emailLineEdit")));

        typeInto(f, QStringLiteral("emailLineEdit"), kEmail);
        pressEnter(f, QStringLiteral("emailLineEdit"));
        QTRY_VERIFY(f.shown(QStringLiteral("otpLineEdit")));
        // The code request carries the typed address and no Authorization header, since no one is
        // signed in yet.
        const StandInRequest sent = *f.server().lastRequestFor(kSendCode);
        QCOMPARE(sent.field(QStringLiteral("txtForGotEmail")), kEmail);
        QVERIFY(!sent.hasHeader("Authorization"));
        // The address is locked once a code has been sent, and the countdown starts near its full
        // length.
        QVERIFY(f.lineEdit(QStringLiteral("emailLineEdit"))->isReadOnly());
        QCOMPARE(labelText(f, QStringLiteral("forgotPasswordMainButtonLabel")),
                 QStringLiteral("Submit Verification PIN "));
        QVERIFY(countdown(f));
        QVERIFY(countdown(f)->secondsLeft() > 100);
        QVERIFY(!f.shown(QStringLiteral("resendButton")));

        // The sample code passes the server's verify action; afterwards the code field and the
        // countdown both disappear.
        typeInto(f, QStringLiteral("otpLineEdit"), kCode);
        clickButton(f, QStringLiteral("forgotPasswordMainButton"));
        QTRY_VERIFY(f.shown(QStringLiteral("newPasswordLineEdit")));
        QCOMPARE(f.server().lastRequestFor(kVerifyCode)->field(QStringLiteral("txtVerifyOTP")), kCode);
        QVERIFY(!f.shown(QStringLiteral("otpLineEdit")));
        QVERIFY(!countdown(f));
        QCOMPARE(labelText(f, QStringLiteral("forgotPasswordMainButtonLabel")), QStringLiteral("Update Pasword"));

        // What the screen shows the moment the password is changed (it stays up only 2 scaled seconds).
        struct Success {
            bool seen = false;
            QString text;
            bool buttonShown = true;
        };
        // Shared ownership keeps the record alive in the lambda's copy. Using screen as the
        // connection context drops the connection when the screen is destroyed.
        auto success = std::make_shared<Success>();
        auto* screen = qobject_cast<ForgotPasswordScreen*>(f.page());
        QVERIFY(screen);
        // The handler samples the widgets in the same emission that enters PasswordResetSuccess,
        // before the success pause can end.
        QObject::connect(screen->bloc(), &ForgotPasswordBloc::stateChanged, screen, [&f, screen, success] {
            if (!std::holds_alternative<PasswordResetSuccess>(screen->bloc()->state()))
                return;
            success->seen = f.shown(QStringLiteral("passwordUpdatedLabel"));
            success->text = labelText(f, QStringLiteral("passwordUpdatedLabel"));
            success->buttonShown = f.shown(QStringLiteral("forgotPasswordMainButton"));
        });
        typeInto(f, QStringLiteral("newPasswordLineEdit"), kNewPassword);
        typeInto(f, QStringLiteral("confirmPasswordLineEdit"), kNewPassword);
        pressEnter(f, QStringLiteral("confirmPasswordLineEdit"));
        QTRY_VERIFY(success->seen);
        QCOMPARE(success->text, QStringLiteral("Password Updated !"));
        QVERIFY(!success->buttonShown);
        // Both the new password and its confirmation fields must carry the typed value.
        const StandInRequest reset = *f.server().lastRequestFor(kReset);
        QCOMPARE(reset.field(QStringLiteral("txtNewPass")), kNewPassword);
        QCOMPARE(reset.field(QStringLiteral("txtConfirmPass")), kNewPassword);
        // Success is shown by the label alone; no snack appears.
        QCOMPARE(f.snacks(), QStringList{});

        // Then the landing screen, with no way back, where the new password signs in.
        QTRY_COMPARE(f.route(), QStringLiteral("/landing_screen"));
        // The stack holds only the landing route, so the recovery screen cannot be returned to.
        QCOMPARE(Navigator::root()->routeNames(), QStringList{QStringLiteral("/landing_screen")});
        typeInto(f, QStringLiteral("emailLineEdit"), kEmail);
        typeInto(f, QStringLiteral("passwordLineEdit"), kNewPassword);
        pressEnter(f, QStringLiteral("passwordLineEdit"));
        // The server accepts the new password after the reset, and since no passcode is stored,
        // creation opens.
        QTRY_VERIFY(f.passcodeScreen());
    }

    void leavingDuringThePauseAfterSuccessOpensNothing() {
        SigninScreensFixture f;
        openLanding(f);
        // The QPointer becomes null if this landing page is destroyed, which the checks at the end
        // rely on.
        const QPointer<QWidget> landing = f.page();
        clickButton(f, QStringLiteral("forgotPasswordButton"));
        QTRY_COMPARE(f.route(), QStringLiteral("/forgot_password_screen"));
        auto* screen = qobject_cast<ForgotPasswordScreen*>(f.page());
        QVERIFY(screen);
        // Back is pressed as soon as "Password Updated !" shows.
        QObject::connect(screen->bloc(), &ForgotPasswordBloc::stateChanged, screen, [&f, screen] {
            if (std::holds_alternative<PasswordResetSuccess>(screen->bloc()->state()))
                QTimer::singleShot(0, &f.window(), [&f] { clickButton(f, QStringLiteral("backButton")); });
        });
        typeInto(f, QStringLiteral("emailLineEdit"), kEmail);
        pressEnter(f, QStringLiteral("emailLineEdit"));
        QTRY_VERIFY(f.shown(QStringLiteral("otpLineEdit")));
        typeInto(f, QStringLiteral("otpLineEdit"), kCode);
        pressEnter(f, QStringLiteral("otpLineEdit"));
        QTRY_VERIFY(f.shown(QStringLiteral("newPasswordLineEdit")));
        typeInto(f, QStringLiteral("newPasswordLineEdit"), kNewPassword);
        typeInto(f, QStringLiteral("confirmPasswordLineEdit"), kNewPassword);
        pressEnter(f, QStringLiteral("confirmPasswordLineEdit"));

        // Back leads to the landing route; the wait then lets the pause after success expire.
        QTRY_COMPARE(f.route(), QStringLiteral("/landing_screen"));
        QTest::qWait(50);
        // Still the landing page the back control returned to, not a new one.
        QVERIFY(landing);
        QCOMPARE(f.page(), landing.data());
        // The reset itself was sent exactly once.
        QCOMPARE(f.server().countFor(kReset), 1);
    }

    // A server refusal at each step leaves that step's field in place and editable.
    void recoveryRefusalsKeepTheirStep() {
        SigninScreensFixture f;
        openRecovery(f);

        // An unknown address: the server's words, and the address can be edited again.
        typeInto(f, QStringLiteral("emailLineEdit"), QStringLiteral("someone@else.test"));
        pressEnter(f, QStringLiteral("emailLineEdit"));
        QTRY_COMPARE(f.snacks(), QStringList{QStringLiteral("This email is not registered with us.")});
        // The overlay must clear, and the email field must become editable again, after the
        // refusal.
        QTRY_VERIFY(!f.shown(QStringLiteral("recoveryLoadingOverlay")));
        QVERIFY(!f.lineEdit(QStringLiteral("emailLineEdit"))->isReadOnly());
        QVERIFY(!f.shown(QStringLiteral("otpLineEdit")));

        typeInto(f, QStringLiteral("emailLineEdit"), kEmail);
        pressEnter(f, QStringLiteral("emailLineEdit"));
        QTRY_VERIFY(f.shown(QStringLiteral("otpLineEdit")));

        // A rejected code hides the field for a second, then shows it again with the code still in it.
        Delays::setScale(0.05);
        // A hide counter on codeArea measures how many times the field is taken away.
        HideCounter hides(f.find<QWidget>(QStringLiteral("codeArea")));
        auto* screen = qobject_cast<ForgotPasswordScreen*>(f.page());
        QVERIFY(screen);
        // Stays empty until OTPWrong is seen, so has_value() shows that the handler ran.
        auto countdownWhileWrong = std::make_shared<std::optional<bool>>();
        QObject::connect(screen->bloc(), &ForgotPasswordBloc::stateChanged, screen, [&f, screen, countdownWhileWrong] {
            if (!std::holds_alternative<OTPWrong>(screen->bloc()->state()))
                return;
            *countdownWhileWrong = countdown(f) != nullptr;
            // The button does nothing while the rejection is shown.
            pressEnter(f, QStringLiteral("otpLineEdit"));
        });
        // A five-digit code passes the client checks and is refused by the server's verify action.
        typeInto(f, QStringLiteral("otpLineEdit"), QStringLiteral("99999"));
        pressEnter(f, QStringLiteral("otpLineEdit"));
        QTRY_VERIFY(countdownWhileWrong->has_value());
        // The countdown stays visible while the rejection is displayed.
        QVERIFY(**countdownWhileWrong);
        // The area is hidden exactly once during the rejection.
        QTRY_COMPARE(hides.count, 1);
        QTRY_VERIFY(f.shown(QStringLiteral("otpLineEdit")));
        // Two snacks in total: the earlier unknown-address message, then the code refusal.
        QTRY_COMPARE(f.snacks().size(), 2);
        QCOMPARE(f.snacks().last(), QStringLiteral("Invalid OTP"));
        QCOMPARE(f.lineEdit(QStringLiteral("otpLineEdit"))->text(), QStringLiteral("99999"));
        QVERIFY(countdown(f));
        QVERIFY(countdown(f)->secondsLeft() > 100);
        // One verify request, so the Enter pressed during the rejection sent nothing.
        QCOMPARE(f.server().countFor(kVerifyCode), 1);
    }

    // An edited, malformed address must explain itself, while an untouched empty field shows no
    // error at all.
    void recoveryInputIsCheckedBeforeSending_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("error");
        QTest::newRow("a malformed address, edited, shows why")
            << QStringLiteral("demo@") << true << QStringLiteral("Please enter a valid email address");
        QTest::newRow("a field never touched shows nothing") << QString() << false << QString();
    }

    void recoveryInputIsCheckedBeforeSending() {
        QFETCH(QString, email);
        QFETCH(bool, edit);
        QFETCH(QString, error);
        SigninScreensFixture f;
        openRecovery(f);
        if (edit)
            typeInto(f, QStringLiteral("emailLineEdit"), email);
        // Both a click and an Enter are tried, and neither may send the code request.
        clickButton(f, QStringLiteral("forgotPasswordMainButton"));
        pressEnter(f, QStringLiteral("emailLineEdit"));
        QTest::qWait(30);
        QCOMPARE(f.server().countFor(kSendCode), 0);
        QCOMPARE(labelText(f, QStringLiteral("emailErrorLabel")), error);
        QCOMPARE(f.shown(QStringLiteral("emailErrorLabel")), !error.isEmpty());
    }

    // Client-side rules on codes and passwords block the request before it reaches the server.
    void codesAndPasswordsThatBreakTheRulesAreNotSent() {
        SigninScreensFixture f;
        openRecovery(f);
        typeInto(f, QStringLiteral("emailLineEdit"), kEmail);
        pressEnter(f, QStringLiteral("emailLineEdit"));
        QTRY_VERIFY(f.shown(QStringLiteral("otpLineEdit")));

        // Too short, too long and non-numeric all give the same error; the five-digit "99999" in
        // recoveryRefusalsKeepTheirStep passes this check.
        for (const QString& code : {QStringLiteral("1234"), QStringLiteral("123456"), QStringLiteral("12a45")}) {
            typeInto(f, QStringLiteral("otpLineEdit"), code);
            pressEnter(f, QStringLiteral("otpLineEdit"));
            QCOMPARE(labelText(f, QStringLiteral("otpErrorLabel")), QStringLiteral("Enter valid OTP !"));
        }
        QTest::qWait(30);
        QCOMPARE(f.server().countFor(kVerifyCode), 0);

        typeInto(f, QStringLiteral("otpLineEdit"), kCode);
        pressEnter(f, QStringLiteral("otpLineEdit"));
        QTRY_VERIFY(f.shown(QStringLiteral("newPasswordLineEdit")));

        // They match, but break a strength rule: only the confirmation says so.
        typeInto(f, QStringLiteral("newPasswordLineEdit"), QStringLiteral("weakpass"));
        typeInto(f, QStringLiteral("confirmPasswordLineEdit"), QStringLiteral("weakpass"));
        pressEnter(f, QStringLiteral("confirmPasswordLineEdit"));
        QCOMPARE(labelText(f, QStringLiteral("confirmPasswordErrorLabel")),
                 QStringLiteral("Password must contain at least one uppercase letter"));
        QVERIFY(!f.shown(QStringLiteral("newPasswordErrorLabel")));
        // A strong one that the confirmation does not repeat.
        typeInto(f, QStringLiteral("newPasswordLineEdit"), kNewPassword);
        pressEnter(f, QStringLiteral("confirmPasswordLineEdit"));
        QTest::qWait(30);
        QCOMPARE(f.server().countFor(kReset), 0);
        QVERIFY(f.shown(QStringLiteral("forgotPasswordMainButton")));
    }

    // A refused reset sends the screen back to waiting on the countdown, and when it expires,
    // Resend requests a fresh code.
    void resendAfterTheCountdownAndARejectedReset() {
        SigninScreensFixture f;
        Delays::setScale(0.01);
        openRecovery(f);
        // Replaces the default reset action with a refusal whose message becomes a snack.
        f.server().addAction(kReset, QStringLiteral("ParlixUser"), [](const StandInRequest&) {
            return StandInReply::refusal(QStringLiteral("Reset link expired"));
        });
        typeInto(f, QStringLiteral("emailLineEdit"), kEmail);
        pressEnter(f, QStringLiteral("emailLineEdit"));
        QTRY_VERIFY(f.shown(QStringLiteral("otpLineEdit")));
        typeInto(f, QStringLiteral("otpLineEdit"), kCode);
        pressEnter(f, QStringLiteral("otpLineEdit"));
        QTRY_VERIFY(f.shown(QStringLiteral("newPasswordLineEdit")));
        typeInto(f, QStringLiteral("newPasswordLineEdit"), kNewPassword);
        typeInto(f, QStringLiteral("confirmPasswordLineEdit"), kNewPassword);
        pressEnter(f, QStringLiteral("confirmPasswordLineEdit"));
        QTRY_VERIFY(f.snacks().contains(QStringLiteral("Reset link expired")));

        // Rejected: the button is inert; the countdown runs again from 120 s and then offers "Resend".
        QTRY_VERIFY(countdown(f));
        QCOMPARE(countdown(f)->lastPublished() > 100, true);
        QVERIFY(!f.shown(QStringLiteral("newPasswordLineEdit")));
        QVERIFY(!f.shown(QStringLiteral("resendButton")));
        // While the countdown runs, the main button sends neither a reset nor a new verification.
        clickButton(f, QStringLiteral("forgotPasswordMainButton"));
        QTest::qWait(30);
        QCOMPARE(f.server().countFor(kReset), 1);
        QCOMPARE(f.server().countFor(kVerifyCode), 1);

        // At scale 0.01 the 120 s countdown lasts about 1.2 s; the 10 s timeout leaves ample
        // margin. Resend appears only once the countdown has published 0.
        QTRY_VERIFY_WITH_TIMEOUT(f.shown(QStringLiteral("resendButton")), 10000);
        QCOMPARE(countdown(f)->lastPublished(), 0);
        QCOMPARE(f.server().countFor(kSendCode), 1);
        // Resend issues a second code request, brings the code field back and restarts the
        // countdown, which hides Resend again.
        clickButton(f, QStringLiteral("resendButton"));
        QTRY_COMPARE(f.server().countFor(kSendCode), 2);
        QTRY_VERIFY(f.shown(QStringLiteral("otpLineEdit")));
        QVERIFY(countdown(f));
        QVERIFY(countdown(f)->lastPublished() > 100);
        QVERIFY(!f.shown(QStringLiteral("resendButton")));
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test, together with
// its _data table.
QTEST_MAIN(TestSigninScreensForms)
#include "test_signin_screens_forms.moc"
