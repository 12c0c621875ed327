/*
 * Exercises the privacy, change-password, assigned-scribe and weekly-availability settings screens
 * against the server object held by SettingsBFixture. Each test builds a fresh fixture and sets
 * how the server answers named actions: a success, a refusal, an HTTP status, a dropped
 * connection, or a request held until released. It then opens a screen and checks both the
 * widgets, found by object name, and the requests the server recorded. The helpers in the
 * anonymous namespace set up answers and read widget state back as strings and lists, so
 * data-driven rows can compare plain values. Holding an action and then releasing it lets a test
 * inspect a screen while its request is still in flight.
 */
#include "run_task.h"
#include "settings_b_fixture.h"
#include "stand_in_signin_actions.h"

#include "Bloc/settings/schedule_bloc.h"
#include "Models/schedule_model.h"
#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/decorated_text_field.h"
#include "Utils/navigator.h"
#include "Utils/network_image.h"
#include "Views/schedule/schedule_screen.h"
#include "Views/settings/about_scribe_screen.h"
#include "Views/settings/privacy_screen.h"
#include "Views/settings/tab_parts.h"
#include "Views/settings/update_password.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>

using test_support::click;
using test_support::runTask;
using test_support::SettingsBFixture;

namespace {

// How the server answers the request under test.
enum class Answer { Accepted, Refused, ServerError, Dropped };

// The text of every refusal this file installs, so a test can check that the screen shows the
// server's own message.
const QString kRefusal = QStringLiteral("Refused by the stand-in");

// Configures one action for the given Answer. Accepted changes nothing, so the fixture's default
// reply stays. Refused installs a handler under the action and module. The two faults are set by
// action name alone, so module is ignored for them.
void answerWith(SettingsBFixture& f, const QString& action, const QString& module, Answer answer) {
    switch (answer) {
    case Answer::Accepted:
        break;
    case Answer::Refused:
        f.server().addAction(action, module, [](const StandInRequest&) { return StandInReply::refusal(kRefusal); });
        break;
    case Answer::ServerError:
        f.server().setFault(action, StandInFault::withStatus(500));
        break;
    case Answer::Dropped:
        f.server().setFault(action, StandInFault::dropped());
        break;
    }
}

// Adds one row per Answer value, four in all. Only the first row's name is chosen by the caller,
// so each test can say what acceptance means for it. The caller must already have added an
// "answer" column of type Answer, because each row streams only that value.
void addAnswerRows(const char* accepted = "accepted") {
    QTest::newRow(accepted) << Answer::Accepted;
    QTest::newRow("refused with a message") << Answer::Refused;
    QTest::newRow("HTTP 500") << Answer::ServerError;
    QTest::newRow("connection dropped") << Answer::Dropped;
}

// Makes getProviderPrivacy succeed with an array holding one object whose is_hipaaenable is the
// given flag. A null QJsonValue puts a JSON null there.
void privacyAnswers(SettingsBFixture& f, const QJsonValue& flag) {
    f.server().addAction(
        QStringLiteral("getProviderPrivacy"), QStringLiteral("devTest"), [flag](const StandInRequest&) {
            return StandInReply::success(QJsonArray{QJsonObject{{QStringLiteral("is_hipaaenable"), flag}}});
        });
}

// The lookup runs on every call, so callers always reach the current widget instead of keeping a
// pointer.
QAbstractButton* hipaaSwitch(SettingsBFixture& f) {
    return f.find<QAbstractButton>(QStringLiteral("hipaaSwitch"));
}

// The notes count as shown when at least one visible widget is named hipaaNotes.
bool notesShown(SettingsBFixture& f) {
    return !f.visible(QStringLiteral("hipaaNotes")).isEmpty();
}

// The edit's name is the field name plus "LineEdit", for example "oldPassword" becomes
// "oldPasswordLineEdit". QVERIFY2 here returns only from this helper, and the failure is recorded
// with the field name. The field is cleared first so the typed text replaces any old text.
// keyClicks sends real key events, so the screen's own input handling runs.
void typeInto(SettingsBFixture& f, const QString& name, const QString& text) {
    QLineEdit* edit = f.find<QLineEdit>(name + QStringLiteral("LineEdit"));
    QVERIFY2(edit, qPrintable(name));
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Returns the old, new and confirmation texts in that order, so tests compare all three fields at
// once.
QStringList passwordTexts(SettingsBFixture& f) {
    QStringList texts;
    for (const char* name : {"oldPasswordLineEdit", "newPasswordLineEdit", "confirmPasswordLineEdit"})
        texts.append(f.find<QLineEdit>(QLatin1String(name))->text());
    return texts;
}

// Passes the field's optional error text through unchanged. A comparison against
// std::optional(message) therefore fails both when no error is set and when the text differs.
std::optional<QString> fieldError(SettingsBFixture& f, const QString& name) {
    return f.find<DecoratedTextField>(name + QStringLiteral("TextField"))->errorText();
}

// A recording waiting in the queue, its file written first.
UploadAudioModel waitingRecording(const QString& path) {
    // Writes the five bytes "audio". If the file cannot be opened or the write is short, qFatal
    // stops the whole run rather than failing a single test.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("audio") != 5)
        qFatal("cannot write %s", qPrintable(path));
    // Fixed sample values. recordedPath points at the file just written.
    UploadAudioModel model;
    model.is_upload = true;
    model.patientName = QStringLiteral("Queued Patient");
    model.patientType = QStringLiteral("New Patient");
    model.age = QStringLiteral("40");
    model.audioId = QStringLiteral("0");
    model.audioCompleted = true;
    model.recordedPath = path;
    return model;
}

// Waits up to 5 s for the bloc to reach ScheduleLoaded, then up to 5 s for the Sunday chip to be
// visible and wider than 8 pixels. Either timeout only logs a warning, so the test goes on and its
// later checks report the failure.
ScheduleScreen* openSchedule(SettingsBFixture& f) {
    auto* screen = f.open<ScheduleScreen>();
    if (!QTest::qWaitFor([screen] { return std::holds_alternative<ScheduleLoaded>(screen->bloc()->state()); }, 5000))
        qWarning("the schedule did not load");
    // The chips are pressed where they are drawn, so their layout must have run.
    auto* chip = screen->findChild<QWidget*>(QStringLiteral("dayChipSunday"));
    // Clicks land at a chip's drawn position, so a chip that is not yet laid out would miss the
    // press.
    if (!QTest::qWaitFor([chip] { return chip->isVisible() && chip->width() > 8; }, 5000))
        qWarning("the day chips were not laid out");
    return screen;
}

// Day name, start and end as drawn, top to bottom.
QStringList shownRows(SettingsBFixture& f) {
    // Builds one string per visible scheduleDayRow from its label and its two time buttons, for
    // example "Monday 09 : 00 AM - 05 : 00 PM".
    QStringList rows;
    for (QWidget* row : f.visible(QStringLiteral("scheduleDayRow"))) {
        rows.append(row->findChild<QLabel*>(QStringLiteral("scheduleDayLabel"))->text() + QLatin1Char(' ') +
                    row->findChild<QAbstractButton*>(QStringLiteral("startTimeButton"))->text() +
                    QStringLiteral(" - ") + row->findChild<QAbstractButton*>(QStringLiteral("endTimeButton"))->text());
    }
    return rows;
}

// Walks ScheduleScreen::weekdays() in its own order and keeps each day whose chip has a true
// "selected" property. The result follows that order, not the order the chips were clicked.
QStringList selectedChips(SettingsBFixture& f) {
    QStringList days;
    for (const QString& day : ScheduleScreen::weekdays())
        if (f.find<QWidget>(QStringLiteral("dayChip") + day)->property("selected").toBool())
            days.append(day);
    return days;
}

// The UTF-8 body of the last storeScheduleData request, or an empty string if none was sent. A
// comparison with expected JSON therefore also fails when nothing was sent.
QString sentSchedule(SettingsBFixture& f) {
    const std::optional<StandInRequest> request = f.server().lastRequestFor(QStringLiteral("storeScheduleData"));
    return request ? QString::fromUtf8(request->body) : QString();
}

// Returns the given bytes verbatim as the "data" member, for example "{}" gives
// {"status":"success","data":{}}. Malformed or non-object data such as "[]" therefore reaches the
// screen unchanged.
void setScheduleAnswer(SettingsBFixture& f, const QByteArray& data) {
    f.server().addAction(
        QStringLiteral("getDoctorSchedule"), QStringLiteral("DoctorProfile"), [data](const StandInRequest&) {
            return StandInReply::raw(R"({"status":"success","data":)" + data + "}", "application/json");
        });
}

} // namespace

// Registers Answer with the meta-type system so that addColumn and QFETCH accept it.
Q_DECLARE_METATYPE(Answer)

class TestSettingsB : public QObject {
    Q_OBJECT

private slots:
    // Privacy.

    void privacyShowsTheServersValue_data() {
        // flag is the server's value, failed makes the fetch answer HTTP 500, and on is the
        // expected state of both the switch and the notes.
        QTest::addColumn<QJsonValue>("flag");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("on");
        QTest::newRow("YES") << QJsonValue(QStringLiteral("YES")) << false << true;
        QTest::newRow("Yes") << QJsonValue(QStringLiteral("Yes")) << false << true;
        QTest::newRow("no") << QJsonValue(QStringLiteral("no")) << false << false;
        QTest::newRow("empty") << QJsonValue(QString()) << false << false;
        // With a failed fetch the switch must stay off and disabled and the unread label must
        // show, instead of the switch looking like an explicit "off".
        QTest::newRow("HTTP 500: unknown, not off") << QJsonValue() << true << false;
    }

    void privacyShowsTheServersValue() {
        QFETCH(QJsonValue, flag);
        QFETCH(bool, failed);
        QFETCH(bool, on);
        SettingsBFixture f;
        privacyAnswers(f, flag);
        if (failed)
            f.server().setFault(QStringLiteral("getProviderPrivacy"), StandInFault::withStatus(500));
        // Holding the fetch keeps it pending until releaseAll, so the screen's state before the
        // answer can be checked.
        f.server().hold(QStringLiteral("getProviderPrivacy"));
        f.open<PrivacyScreen>();
        QTRY_COMPARE(f.server().heldCount(QStringLiteral("getProviderPrivacy")), 1);
        // Before the answer the switch cannot be pressed.
        QVERIFY(!hipaaSwitch(f)->isEnabled());
        // This press lands on a disabled switch. The count check at the end proves it sent no
        // save.
        click(hipaaSwitch(f));
        f.server().releaseAll(QStringLiteral("getProviderPrivacy"));
        // Waits for whichever outcome comes first: an enabled switch on success, or the unread
        // label on failure.
        QTRY_COMPARE(hipaaSwitch(f)->isEnabled() || !f.visible(QStringLiteral("privacyUnreadLabel")).isEmpty(), true);
        QCOMPARE(hipaaSwitch(f)->isChecked(), on);
        QCOMPARE(notesShown(f), on);
        // A failed fetch leaves the switch disabled and shows the unread label. A successful fetch
        // does the opposite.
        QCOMPARE(hipaaSwitch(f)->isEnabled(), !failed);
        QCOMPARE(f.visible(QStringLiteral("privacyUnreadLabel")).isEmpty(), !failed);
        QCOMPARE(f.server().countFor(QStringLiteral("saveProviderPrivacy")), 0);
    }

    void privacyChangesOneAtATime_data() {
        QTest::addColumn<Answer>("answer");
        // The first row's name says that an accepted save leaves the switch on.
        addAnswerRows("accepted: stays on");
    }

    void privacyChangesOneAtATime() {
        QFETCH(Answer, answer);
        SettingsBFixture f;
        // Only the save action is configured; the privacy fetch keeps the fixture's default
        // answer, which starts the switch off.
        answerWith(f, QStringLiteral("saveProviderPrivacy"), QStringLiteral("devTest"), answer);
        f.open<PrivacyScreen>();
        QTRY_VERIFY(hipaaSwitch(f)->isEnabled());
        QVERIFY(!hipaaSwitch(f)->isChecked());

        // Holding the save lets the test see the switch while its request is in flight.
        f.server().hold(QStringLiteral("saveProviderPrivacy"));
        click(hipaaSwitch(f));
        // The press shows at once, and a second quick press waits for nothing: it is not taken.
        QVERIFY(hipaaSwitch(f)->isChecked());
        QVERIFY(notesShown(f));
        // The switch is disabled while a save is pending, so the next press must change nothing.
        QVERIFY(!hipaaSwitch(f)->isEnabled());
        click(hipaaSwitch(f));
        QVERIFY(hipaaSwitch(f)->isChecked());
        // With a dropped connection the request is not awaited in the held list; only the other
        // answers wait for it to be held.
        if (answer != Answer::Dropped)
            QTRY_COMPARE(f.server().heldCount(QStringLiteral("saveProviderPrivacy")), 1);
        f.server().releaseAll(QStringLiteral("saveProviderPrivacy"));

        // Only Accepted keeps the switch on. A refusal, HTTP 500 or dropped connection puts it
        // back off and hides the notes.
        const bool on = answer == Answer::Accepted;
        QTRY_VERIFY(hipaaSwitch(f)->isEnabled());
        QCOMPARE(hipaaSwitch(f)->isChecked(), on);
        QCOMPARE(notesShown(f), on);
        const QList<StandInRequest> sent = f.server().requestsFor(QStringLiteral("saveProviderPrivacy"));
        // Every recorded request is checked, so a request sent by the ignored second press,
        // carrying isHipaa "No", would fail the loop. The keys must also come in the order isHipaa
        // then isAudio.
        QVERIFY(!sent.isEmpty());
        for (const StandInRequest& request : sent) {
            QCOMPARE(request.jsonKeysInOrder(), (QStringList{QStringLiteral("isHipaa"), QStringLiteral("isAudio")}));
            QCOMPARE(request.field(QStringLiteral("isHipaa")), QStringLiteral("Yes"));
            QCOMPARE(request.field(QStringLiteral("isAudio")), QStringLiteral("No"));
        }
        // A refusal shows exactly the server's message and nothing else.
        if (answer == Answer::Refused)
            QCOMPARE(f.messages().all(), QStringList{kRefusal});

        // After an accepted save, pressing again turns the switch off, and the last request sent
        // carries isHipaa "No".
        if (on) {
            // Turned off again, and the next visit of the tab reads the server's word.
            click(hipaaSwitch(f));
            QTRY_VERIFY(hipaaSwitch(f)->isEnabled());
            QVERIFY(!hipaaSwitch(f)->isChecked());
            QCOMPARE(f.server().lastRequestFor(QStringLiteral("saveProviderPrivacy"))->field(QStringLiteral("isHipaa")),
                     QStringLiteral("No"));
        }
    }

    // Change password.

    void passwordChange_data() {
        QTest::addColumn<Answer>("answer");
        // The first row's name says that an accepted change signs the user out.
        addAnswerRows("accepted: signed out");
    }

    void passwordChange() {
        QFETCH(Answer, answer);
        SettingsBFixture f;
        // The module name is passed as it stands; faults ignore it.
        answerWith(f, QStringLiteral("userChangePassword"), QStringLiteral("ParlixNotes"), answer);
        // Runs the storage task to completion. value_or(false) treats an empty result as failure.
        QVERIFY(runTask(getIt<HiveServices>().storeJwtToken(QString::fromLatin1(SettingsBFixture::kToken)))
                    .value_or(false));
        f.open<settings::UpdatePassword>();
        const QString next = QStringLiteral("Next-Pass1!");
        typeInto(f, QStringLiteral("oldPassword"), QString(signin_sample::kPassword));
        typeInto(f, QStringLiteral("newPassword"), next);
        typeInto(f, QStringLiteral("confirmPassword"), next);
        // Enter in a field submits like SAVE.
        QTest::keyClick(f.find<QLineEdit>(QStringLiteral("confirmPasswordLineEdit")), Qt::Key_Return);

        const bool accepted = answer == Answer::Accepted;
        if (accepted) {
            // On acceptance the navigator's route list becomes just /landing_screen.
            QTRY_COMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/landing_screen")});
        } else {
            // Otherwise the test waits until a loader has been recorded and then hidden, and waits
            // 30 ms more so that any late navigation or extra loader would show up.
            QTRY_VERIFY(!f.loaders.isEmpty() && !f.loaderShown());
            QTest::qWait(30);
        }
        // Exactly one loader was recorded, whatever the answer.
        QCOMPARE(f.loaders.size(), 1);
        QVERIFY(!f.loaderShown());
        const std::optional<StandInRequest> request = f.server().lastRequestFor(QStringLiteral("userChangePassword"));
        QVERIFY(request);
        // The request carries txtOldPass, txtNewPass, txtConfirmPass and accId in that order.
        // accId is the string "2", and the Authorization header is "Bearer " followed by the token
        // stored above.
        QCOMPARE(request->jsonKeysInOrder(), (QStringList{QStringLiteral("txtOldPass"), QStringLiteral("txtNewPass"),
                                                          QStringLiteral("txtConfirmPass"), QStringLiteral("accId")}));
        QCOMPARE(request->json.toObject().value(QStringLiteral("accId")), QJsonValue(QStringLiteral("2")));
        QCOMPARE(request->field(QStringLiteral("txtNewPass")), next);
        QCOMPARE(request->header("Authorization"), QByteArray("Bearer ") + SettingsBFixture::kToken);

        // An accepted change clears the token from both LocalDatas and HiveServices. Every other
        // answer keeps it in both.
        QCOMPARE(getIt<LocalDatas>().jwt.has_value(), !accepted);
        QCOMPARE(getIt<HiveServices>().getJwtToken().has_value(), !accepted);
        if (accepted) {
            QCOMPARE(f.messages().banners, QStringList{QStringLiteral("Password changed successfully.")});
            return;
        }
        // A failed change stays on "/" and keeps all three typed texts, so the user can retry.
        QCOMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/")});
        QCOMPARE(passwordTexts(f), (QStringList{QString(signin_sample::kPassword), next, next}));
        // A refusal reaches messages().refusals with the server's text.
        if (answer == Answer::Refused)
            QCOMPARE(f.messages().refusals, QStringList{kRefusal});
    }

    void acceptedChangeAsksBeforeDiscardingWaitingRecordings_data() {
        // Whether the discard dialog is confirmed or declined.
        QTest::addColumn<bool>("confirm");
        QTest::newRow("declined: still signed in") << false;
        QTest::newRow("confirmed: signed out") << true;
    }

    void acceptedChangeAsksBeforeDiscardingWaitingRecordings() {
        QFETCH(bool, confirm);
        SettingsBFixture f;
        HiveServices& hive = getIt<HiveServices>();
        // The recording's file lives in the protocol's temporary folder.
        const QString picked = f.protocol().temporaryFolder() + QStringLiteral("/visit.mp3");
        // Queues one recording before the form opens, so the signed-out step has something to warn
        // about.
        QVERIFY(runTask(hive.pendingUploads().storePendingUploadAudios(waitingRecording(picked))).value_or(false));
        // The dialog callback checks that the title counts the one queued recording, then presses
        // OK or Cancel.
        f.answerDialog = [confirm](const DialogRequest& request) {
            QCOMPARE(request.title, QStringLiteral("1 recording is waiting for upload and will be discarded if you "
                                                   "log out. Log out anyway?"));
            confirm ? request.pressOk() : request.pressCancel();
        };
        f.open<settings::UpdatePassword>();
        typeInto(f, QStringLiteral("oldPassword"), QString(signin_sample::kPassword));
        typeInto(f, QStringLiteral("newPassword"), QStringLiteral("Next-Pass1!"));
        typeInto(f, QStringLiteral("confirmPassword"), QStringLiteral("Next-Pass1!"));
        click(f.find<QWidget>(QStringLiteral("savePasswordButton")));

        // Exactly one dialog appears in either case.
        QTRY_COMPARE(f.dialogs.size(), 1);
        if (confirm)
            QTRY_COMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/landing_screen")});
        // The extra 30 ms lets any late request or navigation show up before the counts are
        // checked.
        QTest::qWait(30);
        // The change is sent exactly once in both cases. The dialog follows an accepted change, so
        // declining it does not undo or repeat the change.
        QCOMPARE(f.server().countFor(QStringLiteral("userChangePassword")), 1);
        QCOMPARE(getIt<LocalDatas>().jwt.has_value(), !confirm);
        // Confirming discards the queued recording. Declining keeps it.
        QCOMPARE(hive.pendingUploads().getPendingUploadAudios().size(), confirm ? 0 : 1);
        // When declined the user stays on "/" with the token kept, but all three fields are
        // emptied.
        if (!confirm) {
            QCOMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/")});
            // The old password no longer opens the account: the form does not keep it.
            QCOMPARE(passwordTexts(f), (QStringList{QString(), QString(), QString()}));
        }
    }

    void passwordInputStopsBeforeSending_data() {
        // An empty field means the message must appear as a general shown message. Otherwise it
        // must be the named field's error text.
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        const QString strong = QStringLiteral("Strong-Pass1!");
        // When all three passwords are equal, samePasswordMessage is shown as a general message,
        // not attached to a field.
        QTest::newRow("all three the same")
            << strong << strong << strong << QString() << QString(settings::UpdatePassword::samePasswordMessage);
        // Old and confirmation match but new differs, so the confirmation field reports a mismatch
        // rather than the same-password message.
        QTest::newRow("old equals the confirmation only")
            << strong << QStringLiteral("Other-Pass1!") << strong << QStringLiteral("confirmPassword")
            << QStringLiteral("Confirm Password mismatch");
        // Seven characters: "Ab1!xyz" fails the minimum length of 8, and the error is reported on
        // the confirmation field.
        QTest::newRow("seven characters")
            << QStringLiteral("Old-Pass1!") << QStringLiteral("Ab1!xyz") << QStringLiteral("Ab1!xyz")
            << QStringLiteral("confirmPassword") << QStringLiteral("Password must be at least 8 characters long");
        // Only the first letter's case differs, so the comparison between new and confirmation is
        // case-sensitive.
        QTest::newRow("one letter's case differs")
            << QStringLiteral("Old-Pass1!") << strong << QStringLiteral("strong-Pass1!")
            << QStringLiteral("confirmPassword") << QStringLiteral("Confirm Password mismatch");
        QTest::newRow("no old password") << QString() << strong << strong << QStringLiteral("oldPassword")
                                         << QStringLiteral("Password can't be empty");
        // A space inside the new password is reported on the new-password field.
        QTest::newRow("a blank in the new one")
            << QStringLiteral("Old-Pass1!") << QStringLiteral("New Pass1!") << QStringLiteral("New Pass1!")
            << QStringLiteral("newPassword") << QStringLiteral("Password can't contain spaces");
    }

    void passwordInputStopsBeforeSending() {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, field);
        QFETCH(QString, message);
        SettingsBFixture f;
        f.open<settings::UpdatePassword>();
        typeInto(f, QStringLiteral("oldPassword"), oldPassword);
        typeInto(f, QStringLiteral("newPassword"), newPassword);
        typeInto(f, QStringLiteral("confirmPassword"), confirmation);
        click(f.find<QWidget>(QStringLiteral("savePasswordButton")));
        // The general message may appear asynchronously, so it is awaited. A field error is
        // expected at once.
        if (field.isEmpty())
            QTRY_COMPARE(f.shownMessages(), QStringList{message});
        else
            QCOMPARE(fieldError(f, field), std::optional<QString>(message));
        // After a 30 ms grace period, no request was sent, no loader ran and the token is still
        // stored, for every row.
        QTest::qWait(30);
        QCOMPARE(f.server().countFor(QStringLiteral("userChangePassword")), 0);
        QVERIFY(f.loaders.isEmpty());
        QVERIFY(getIt<LocalDatas>().jwt.has_value());
    }

    void passwordFieldsAreClearedWhenTheTabCloses() {
        SettingsBFixture f;
        auto* tab = f.open<settings::UpdatePassword>();
        typeInto(f, QStringLiteral("oldPassword"), QStringLiteral("Old-Pass1!"));
        typeInto(f, QStringLiteral("newPassword"), QStringLiteral("New-Pass1!"));
        typeInto(f, QStringLiteral("confirmPassword"), QStringLiteral("New-Pass1!"));
        // Hiding and showing the tab is enough to empty all three fields.
        tab->hide();
        tab->show();
        QCOMPARE(passwordTexts(f), (QStringList{QString(), QString(), QString()}));
    }

    // Assigned scribe.

    void scribeIsFetchedOncePerShowingAndItsPhotoWithoutToken() {
        SettingsBFixture f;
        QJsonObject card = f.settings().sampleScribe();
        // The name contains markup, and the label must show it literally.
        card.insert(QStringLiteral("name"), QStringLiteral("<b>Jordan</b> Lee"));
        f.settings().setScribe(card);
        auto* tab = f.open<AboutScribeScreen>();
        QTRY_VERIFY(!f.visible(QStringLiteral("scribeProfileCard")).isEmpty());
        QCOMPARE(f.server().countFor(QStringLiteral("getDoctorScribe")), 1);
        QCOMPARE(f.visibleTexts(QStringLiteral("scribeNameLabel")), QStringList{QStringLiteral("<b>Jordan</b> Lee")});
        // PlainText format is what keeps the markup text from being rendered.
        QCOMPARE(f.find<QLabel>(QStringLiteral("scribeNameLabel"))->textFormat(), Qt::PlainText);
        QCOMPARE(f.visibleTexts(QStringLiteral("scribeInfoEhrValueLabel")),
                 QStringList{QStringLiteral("Sample EHR, Chart Desk")});
        QCOMPARE(f.visibleTexts(QStringLiteral("scribeInfoExperienceValueLabel")),
                 QStringList{QStringLiteral("6 years")});

        // The photo is fetched from the scribe photo path without an Authorization header.
        auto* photo = f.find<NetworkImageLabel>(QStringLiteral("scribePhotoLabel"));
        QTRY_VERIFY(photo->hasPicture());
        const std::optional<StandInRequest> picture = f.server().lastRequestFor(StandInWeekScribe::scribePhotoPath);
        QVERIFY(picture);
        QVERIFY(!picture->hasHeader("Authorization"));

        // A repaint, a resize and 50 ms of waiting must not refetch the scribe.
        tab->repaint();
        tab->resize(tab->width() + 40, tab->height());
        QTest::qWait(50);
        QCOMPARE(f.server().countFor(QStringLiteral("getDoctorScribe")), 1);
        // Each new showing of the tab fetches again, so the count goes from 1 to 2.
        tab->hide();
        tab->show();
        QTRY_COMPARE(f.server().countFor(QStringLiteral("getDoctorScribe")), 2);
        QTRY_VERIFY(!f.visible(QStringLiteral("scribeProfileCard")).isEmpty());
    }

    void scribeMissingShowsNoScribe_data() {
        // kind selects the case: 0 no record, 1 a record without dispPicPath, 2 HTTP 500, 3
        // dropped connection.
        QTest::addColumn<int>("kind");
        QTest::newRow("no record") << 0;
        QTest::newRow("record without dispPicPath") << 1;
        QTest::newRow("HTTP 500") << 2;
        QTest::newRow("connection dropped") << 3;
    }

    void scribeMissingShowsNoScribe() {
        QFETCH(int, kind);
        SettingsBFixture f;
        QJsonObject card = f.settings().sampleScribe();
        // The stripped card is used only for kind 1. Kinds 2 and 3 keep the default record but
        // make its fetch fail.
        card.remove(QStringLiteral("dispPicPath"));
        if (kind == 0)
            f.settings().setScribe(std::nullopt);
        else if (kind == 1)
            f.settings().setScribe(card);
        else
            f.server().setFault(QStringLiteral("getDoctorScribe"),
                                kind == 2 ? StandInFault::withStatus(500) : StandInFault::dropped());
        f.open<AboutScribeScreen>();
        QTRY_COMPARE(f.visibleTexts(QStringLiteral("noScribeLabel")),
                     QStringList{QString(AboutScribeScreen::noScribeText)});
        QVERIFY(f.visible(QStringLiteral("scribeProfileCard")).isEmpty());
        // Every row shows the no-scribe text without any message popping up.
        QVERIFY(f.messages().all().isEmpty());
    }

    // Weekly availability.

    void weekTexts_data() {
        // Checks scheduleJsonText directly on a list of models, without a screen.
        QTest::addColumn<QList<ScheduleModel>>("week");
        QTest::addColumn<QString>("sent");
        // QTime(9, 5) is sent as "09:05", so hours and minutes are always two digits.
        QTest::newRow("minutes keep two digits")
            << QList<ScheduleModel>{{QStringLiteral("Monday"), QTime(9, 5), QTime(17, 0)},
                                    {QStringLiteral("Friday"), QTime(13, 30), QTime(18, 0)}}
            << R"({"schedule":{"Monday":{"start":"09:05","end":"17:00","isActive":true},)"
               R"("Friday":{"start":"13:30","end":"18:00","isActive":true}}})";
        // Monday appears twice. The output keeps Monday at its first position but takes the later
        // 14:00 to 20:00 times.
        QTest::newRow("a later row of a day replaces the earlier")
            << QList<ScheduleModel>{{QStringLiteral("Monday"), QTime(8, 0), QTime(12, 0)},
                                    {QStringLiteral("Tuesday"), QTime(9, 0), QTime(10, 0)},
                                    {QStringLiteral("Monday"), QTime(14, 0), QTime(20, 0)}}
            << R"({"schedule":{"Monday":{"start":"14:00","end":"20:00","isActive":true},)"
               R"("Tuesday":{"start":"09:00","end":"10:00","isActive":true}}})";
    }

    void weekTexts() {
        QFETCH(QList<ScheduleModel>, week);
        QFETCH(QString, sent);
        QCOMPARE(QString::fromUtf8(scheduleJsonText(week)), sent);
    }

    // Opens the sample week, saves it without edits, and checks the round trip.
    void scheduleIsReadAndWrittenBackUnchanged() {
        SettingsBFixture f;
        openSchedule(f);
        // Times are shown in 12-hour form with spaced separators, for example 13:00 becomes "01 :
        // 00 PM".
        QTRY_COMPARE(shownRows(f), (QStringList{QStringLiteral("Monday 09 : 00 AM - 05 : 00 PM"),
                                                QStringLiteral("Wednesday 08 : 30 AM - 04 : 00 PM"),
                                                QStringLiteral("Friday 01 : 00 PM - 06 : 00 PM")}));
        QCOMPARE(selectedChips(f),
                 (QStringList{QStringLiteral("Monday"), QStringLiteral("Wednesday"), QStringLiteral("Friday")}));
        // Holding the refetch that follows the save lets the test see the loader.
        f.server().hold(QStringLiteral("getDoctorSchedule"));
        click(f.find<QWidget>(QStringLiteral("saveScheduleButton")));
        QTRY_COMPARE(f.server().heldCount(QStringLiteral("getDoctorSchedule")), 1);
        // The loader shows until the week comes back from the server.
        QVERIFY(!f.visible(QStringLiteral("scheduleLoader")).isEmpty());
        f.server().releaseAll(QStringLiteral("getDoctorSchedule"));
        QTRY_VERIFY(!f.visible(QStringLiteral("saveScheduleButton")).isEmpty());
        // The body uses 24-hour times. 04 : 00 PM becomes "16:00".
        QCOMPARE(sentSchedule(f), QStringLiteral(R"({"schedule":{)"
                                                 R"("Monday":{"start":"09:00","end":"17:00","isActive":true},)"
                                                 R"("Wednesday":{"start":"08:30","end":"16:00","isActive":true},)"
                                                 R"("Friday":{"start":"13:00","end":"18:00","isActive":true}}})"));
        QCOMPARE(f.server().lastRequestFor(QStringLiteral("storeScheduleData"))->header("Content-Type"),
                 QByteArray("application/json"));
        // The server's stored week is still the sample week, and two fetches happened: one on
        // opening and one after the save.
        QCOMPARE(f.settings().week(), StandInWeekScribe::sampleWeek());
        QCOMPARE(f.server().countFor(QStringLiteral("getDoctorSchedule")), 2);
    }

    void scheduleAnswersAreRead_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("chips");
        // "9:0" is read as 09:00, the null Tuesday is skipped, and lowercase "monday" is shown as
        // Monday. Rows follow week order even though Wednesday comes first in the data.
        QTest::newRow("short times, a null day, a day in lower case")
            << QByteArray(R"({"Wednesday":{"start":"9:0","end":"17:0","isActive":true},"Tuesday":null,)"
                          R"("monday":{"start":"10:15","end":"11:45","isActive":true}})")
            << QStringList{QStringLiteral("Monday 10 : 15 AM - 11 : 45 AM"),
                           QStringLiteral("Wednesday 09 : 00 AM - 05 : 00 PM")}
            << QStringList{QStringLiteral("Monday"), QStringLiteral("Wednesday")};
        QTest::newRow("no schedule") << QByteArray("{}") << QStringList() << QStringList();
        // A start that cannot be read as a time discards the day, so no rows and no chips remain.
        QTest::newRow("unreadable hours")
            << QByteArray(R"({"Monday":{"start":"soon","end":"17:00"}})") << QStringList() << QStringList();
        // A "data" value that is not an object is treated like an empty schedule.
        QTest::newRow("data is not an object") << QByteArray("[]") << QStringList() << QStringList();
    }

    void scheduleAnswersAreRead() {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, chips);
        SettingsBFixture f;
        setScheduleAnswer(f, data);
        openSchedule(f);
        QTRY_COMPARE(shownRows(f), rows);
        QCOMPARE(selectedChips(f), chips);
        // The no-schedule label shows exactly when there are no rows, and SAVE shows exactly when
        // there are rows. No message pops up for any row.
        QCOMPARE(f.visible(QStringLiteral("noScheduleLabel")).isEmpty(), !rows.isEmpty());
        QCOMPARE(f.visible(QStringLiteral("saveScheduleButton")).isEmpty(), rows.isEmpty());
        QVERIFY(f.messages().all().isEmpty());
    }

    void scheduleIsEditedDayByDay() {
        SettingsBFixture f;
        // Starts from an empty week, so the no-schedule label shows and there is no SAVE.
        f.settings().setWeek({});
        auto* screen = openSchedule(f);
        QVERIFY(selectedChips(f).isEmpty());
        QVERIFY(f.visible(QStringLiteral("saveScheduleButton")).isEmpty());
        QCOMPARE(f.visibleTexts(QStringLiteral("noScheduleLabel")),
                 QStringList{QStringLiteral("Currently No Schedule")});

        // Friday is pressed before Monday, yet the rows come out Monday first, each with the
        // default 09:00 to 17:00.
        click(f.find<QWidget>(QStringLiteral("dayChipFriday")));
        click(f.find<QWidget>(QStringLiteral("dayChipMonday")));
        QTRY_COMPARE(shownRows(f), (QStringList{QStringLiteral("Monday 09 : 00 AM - 05 : 00 PM"),
                                                QStringLiteral("Friday 09 : 00 AM - 05 : 00 PM")}));

        // A start later than the end is taken as it is.
        f.answerDialog = [](const DialogRequest& request) {
            // The start-time picker opens at the row's current 09:00, and the callback changes it
            // to 18:00.
            auto* picker = qobject_cast<QTimeEdit*>(request.content);
            QVERIFY(picker);
            QCOMPARE(picker->time(), QTime(9, 0));
            picker->setTime(QTime(18, 0));
            request.pressOk();
        };
        click(
            f.visible(QStringLiteral("scheduleDayRow")).at(0)->findChild<QWidget*>(QStringLiteral("startTimeButton")));
        // The start, now 18:00, is later than the 17:00 end and is kept without any correction.
        QTRY_COMPARE(shownRows(f).value(0), QStringLiteral("Monday 06 : 00 PM - 05 : 00 PM"));

        // Deselecting asks first; CANCEL keeps the day.
        f.answerDialog = [](const DialogRequest& request) { request.pressCancel(); };
        // Pressing a selected chip opens a confirmation. This is the second dialog, after the time
        // picker.
        click(f.find<QWidget>(QStringLiteral("dayChipFriday")));
        QTRY_COMPARE(f.dialogs.size(), 2);
        QCOMPARE(f.dialogs.last().title, QStringLiteral("Are you sure you want to \n delete Friday's schedule?"));
        QTest::qWait(30);
        // Cancel leaves both days selected.
        QCOMPARE(selectedChips(f), (QStringList{QStringLiteral("Monday"), QStringLiteral("Friday")}));

        f.answerDialog = [](const DialogRequest& request) { request.pressOk(); };
        // OK removes Friday from both the chips and the screen's working list.
        click(f.find<QWidget>(QStringLiteral("dayChipFriday")));
        QTRY_COMPARE(selectedChips(f), QStringList{QStringLiteral("Monday")});
        QCOMPARE(screen->workingList().size(), 1);

        // Saving triggers a refetch, so the fetch count reaches 2. The body carries the reversed
        // 18:00 to 17:00 hours unchanged.
        click(f.find<QWidget>(QStringLiteral("saveScheduleButton")));
        QTRY_COMPARE(f.server().countFor(QStringLiteral("getDoctorSchedule")), 2);
        QCOMPARE(sentSchedule(f),
                 QStringLiteral(R"({"schedule":{"Monday":{"start":"18:00","end":"17:00","isActive":true}}})"));
        QTRY_COMPARE(shownRows(f), QStringList{QStringLiteral("Monday 06 : 00 PM - 05 : 00 PM")});

        // The row's own clear button removes the last day; an empty week has no SAVE.
        click(f.visible(QStringLiteral("scheduleDayRow")).at(0)->findChild<QWidget*>(QStringLiteral("clearDayButton")));
        QTRY_VERIFY(selectedChips(f).isEmpty());
        QCOMPARE(f.dialogs.last().title, QStringLiteral("Are you sure you want to \n delete Monday's schedule?"));
        // An empty working week hides SAVE.
        QVERIFY(f.visible(QStringLiteral("saveScheduleButton")).isEmpty());
    }

    void scheduleSaveOutcomes_data() {
        QTest::addColumn<Answer>("answer");
        // The first row's name says that an accepted save shows the week as the server returns it.
        addAnswerRows("accepted: the server's week");
    }

    void scheduleSaveOutcomes() {
        QFETCH(Answer, answer);
        SettingsBFixture f;
        answerWith(f, QStringLiteral("storeScheduleData"), QStringLiteral("DoctorProfile"), answer);
        openSchedule(f);
        // Adds Sunday to the sample's Monday, Wednesday and Friday.
        click(f.find<QWidget>(QStringLiteral("dayChipSunday")));
        click(f.find<QWidget>(QStringLiteral("saveScheduleButton")));
        const bool stored = answer == Answer::Accepted;
        // Success triggers a refetch. Any other answer, including a refusal with its own text,
        // shows saveFailedMessage among the refusals.
        if (stored)
            QTRY_COMPARE(f.server().countFor(QStringLiteral("getDoctorSchedule")), 2);
        else
            QTRY_COMPARE(f.messages().refusals, QStringList{QString(ScheduleBloc::saveFailedMessage)});
        // Sunday was sent with the default 09:00 to 17:00 whatever the answer.
        QTRY_VERIFY(!f.visible(QStringLiteral("saveScheduleButton")).isEmpty());
        QVERIFY(
            sentSchedule(f).contains(QStringLiteral(R"("Sunday":{"start":"09:00","end":"17:00","isActive":true})")));
        // Stored, the rows are the server's; not stored, the edits stay without asking the server again.
        QTRY_COMPARE(shownRows(f).value(3), QStringLiteral("Sunday 09 : 00 AM - 05 : 00 PM"));
        // Only a stored save fetches the week again.
        QCOMPARE(f.server().countFor(QStringLiteral("getDoctorSchedule")), stored ? 2 : 1);
        // A stand-in fault only loses the answer: the server may have stored the week all the same.
        if (answer == Answer::Accepted || answer == Answer::Refused)
            QCOMPARE(f.settings().week().size(), stored ? 4 : 3);
        // A successful save shows no message at all.
        if (stored)
            QVERIFY(f.messages().all().isEmpty());
    }
};

// QTEST_MAIN builds the application object and runs every private slot as a test. The slots ending
// in _data supply their tests' rows.
QTEST_MAIN(TestSettingsB)
#include "test_settings_b.moc"
