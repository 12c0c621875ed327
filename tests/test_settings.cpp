/*
 * Widget tests for the settings page, driven through SettingsFixture. Each test builds a fixture,
 * loads the profile and opens the settings screen, then finds widgets by object name. It checks
 * three things: the requests the fixture's server recorded per endpoint, the snack and banner
 * messages, and the values left in HiveServices and LocalDatas. Data-driven slots pair a _data
 * method with rows of inputs and expected results, and pick the server's answer per row before the
 * page opens, either by refusing an endpoint with a message or by setting a fault.
 * profile_rules::changeSign is also tested on its own, with no widgets.
 */
#include "queue_entries.h"
#include "run_task.h"
#include "settings_fixture.h"

#include "Bloc/settings/profile_rules.h"
#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/app_bar/custom_app_bar.h"
#include "Utils/navigator.h"
#include "Utils/network_connection_checker.h"
#include "Views/settings/setting_screen.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using test_support::click;
using test_support::runTask;
using test_support::SettingsFixture;

namespace {

// Timeout in milliseconds for the waits below that depend on a request round trip.
constexpr int kWait = 5000;
// Endpoint names the server counts requests by: the profile save, the preference save, the profile
// read and the template list.
const QString kSave = QStringLiteral("saveUserBasicInfoNew");
const QString kPreference = QStringLiteral("saveDefaultPromptConsent");
const QString kProfile = QStringLiteral("getUserBasicInfo");
const QString kTemplates = QStringLiteral("getProvtemplatename");

// Reads the tab captions in display order; the page must be a SettingScreen, or the cast gives
// null.
QStringList tabLabels(QWidget* page) {
    QStringList labels;
    QTabBar* tabs = qobject_cast<SettingScreen*>(page)->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        labels << tabs->tabText(i);
    return labels;
}

// Starts from the sample profile and applies each change in order: an undefined QJsonValue removes
// the key, and any other value, including null or an empty string, is inserted. So {"title", ""}
// keeps the key with empty text, while QJsonValue::Undefined drops it.
QJsonObject profileWith(std::initializer_list<std::pair<QString, QJsonValue>> changes) {
    QJsonObject profile = StandInSettings::sampleProfile();
    for (const auto& [key, value] : changes) {
        if (value.isUndefined())
            profile.remove(key);
        else
            profile.insert(key, value);
    }
    return profile;
}

// Selecting everything and deleting first makes the typed text replace the old text instead of
// adding to it. keyClicks goes through the widget's input handling, so the field's length limit
// applies, as the zip check shows.
void typeInto(QLineEdit* line, const QString& text) {
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
}

QImage shownImage(const QLabel* label) {
    return label->pixmap().toImage();
}

// Presses SAVE and waits until the loader the save showed has closed again.
void saveProfile(SettingsFixture& f) {
    // Counts loaders before the click so the wait needs exactly one new loader that has closed
    // again; checking only that no loader is open would already pass before the save starts.
    const int before = f.loadersShown();
    click(f.shown<QWidget>(QStringLiteral("profileSaveButton")));
    QTRY_VERIFY_WITH_TIMEOUT(f.loadersShown() == before + 1 && !f.loaderOpen(), kWait);
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // --- the settings page ---

    void tabsFollowTheQueueReadAtOpening_data() {
        // Each row expects the six fixed tabs, with "Pending Uploads" added last only when the
        // queue is not empty.
        QTest::addColumn<int>("queued");
        QTest::addColumn<QStringList>("tabs");
        const QStringList fixed{QStringLiteral("Profile"), QStringLiteral("Preference"),
                                QStringLiteral("Privacy"), QStringLiteral("Change password"),
                                QStringLiteral("Scribe"),  QStringLiteral("My Schedule")};
        QTest::newRow("empty queue: no pending tab") << 0 << fixed;
        QTest::newRow("two queued: the pending tab comes last") << 2 << fixed + QStringList{"Pending Uploads"};
    }

    void tabsFollowTheQueueReadAtOpening() {
        QFETCH(int, queued);
        QFETCH(QStringList, tabs);
        SettingsFixture f;
        f.loadProfile();
        // Entries are queued before the page opens, because the tab list is built from the queue
        // as it stands at opening.
        for (int i = 0; i < queued; ++i)
            QVERIFY(runTask(getIt<HiveServices>().pendingUploads().storePendingUploadAudios(
                                test_support::queueEntry(QStringLiteral("Patient %1").arg(i))))
                        .value_or(false));
        QWidget* page = f.openSettings();
        QCOMPARE(tabLabels(page), tabs);
        // The first tab is current and its profile form is shown on opening.
        QCOMPARE(qobject_cast<SettingScreen*>(page)->tabBar()->currentIndex(), 0);
        QVERIFY(f.shown<QWidget>(QStringLiteral("ProfileForm")));

        // A recording queued while the page is open changes nothing until it opens again.
        QVERIFY(runTask(getIt<HiveServices>().pendingUploads().storePendingUploadAudios(
            test_support::queueEntry(QStringLiteral("Late")))));
        QCOMPARE(tabLabels(page), tabs);
    }

    void pendingUploadCardsShowTheQueueInOrder() {
        SettingsFixture f;
        f.loadProfile();
        // A 40-letter name shows as its first letter in capitals plus the next 34 letters and
        // "...", so 35 letters in all.
        UploadAudioModel longName = test_support::queueEntry(QString(40, QLatin1Char('a')));
        longName.selDate = QStringLiteral("03/05/2024");
        longName.txtGender = QStringLiteral("Female");
        UploadAudioModel emptyReason = test_support::queueEntry(QStringLiteral("bo Lee"));
        emptyReason.selDate = QStringLiteral("03/06/2024");
        emptyReason.txtGender = QStringLiteral("Male");
        // The second entry is lowercase with a null reason; the third keeps the date and gender as
        // queueEntry sets them and adds a reason.
        emptyReason.reason = QString();
        UploadAudioModel withReason = test_support::queueEntry(QStringLiteral("Cy"));
        withReason.reason = QStringLiteral("Follow-up on blood pressure");
        for (const UploadAudioModel& entry : {longName, emptyReason, withReason})
            QVERIFY(runTask(getIt<HiveServices>().pendingUploads().storePendingUploadAudios(entry)).value_or(false));

        f.openSettings();
        QVERIFY(f.openTab(QStringLiteral("Pending Uploads")));
        // Cards follow the order of storage, and each name is shown with a capital first letter,
        // so "bo Lee" reads "Bo Lee".
        QCOMPARE(f.texts(QStringLiteral("pendingNameLabel")),
                 (QStringList{QStringLiteral("Name : A") + QString(34, QLatin1Char('a')) + QStringLiteral("..."),
                              QStringLiteral("Name : Bo Lee"), QStringLiteral("Name : Cy")}));
        QCOMPARE(f.texts(QStringLiteral("pendingDateLabel")),
                 (QStringList{QStringLiteral("03/05/2024"), QStringLiteral("03/06/2024"), QString()}));
        QCOMPARE(f.texts(QStringLiteral("pendingGenderLabel")),
                 (QStringList{QStringLiteral("Gender : Female"), QStringLiteral("Gender : Male"),
                              QStringLiteral("Gender : ")}));
        // The first entry's reason, as queueEntry leaves it, shows as "Not Mentioned", while the
        // null reason shows nothing after the prefix.
        QCOMPARE(f.texts(QStringLiteral("pendingReasonLabel")),
                 (QStringList{QStringLiteral("Reason : Not Mentioned"), QStringLiteral("Reason : "),
                              QStringLiteral("Reason : Follow-up on blood pressure")}));
    }

    void switchingTabsDisposesTheViewAndLoadsAgain() {
        SettingsFixture f;
        f.loadProfile();
        f.openSettings();
        QPointer<QWidget> profile = f.openTab(QStringLiteral("Profile"));
        typeInto(f.shown<QLineEdit>(QStringLiteral("cityLineEdit")), QStringLiteral("Dover"));

        // Switching tabs destroys the old view, which its QPointer then sees as null. Each time
        // Preference opens, the template list is fetched again, so the count goes from 1 to 2.
        QPointer<QWidget> preference = f.openTab(QStringLiteral("Preference"));
        QVERIFY(profile.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(kTemplates), 1, kWait);
        f.openTab(QStringLiteral("Profile"));
        QVERIFY(preference.isNull());
        // Unsaved input went with the old view.
        QCOMPARE(f.shown<QLineEdit>(QStringLiteral("cityLineEdit"))->text(), QStringLiteral("Springfield"));
        f.openTab(QStringLiteral("Preference"));
        QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(kTemplates), 2, kWait);
        // Only the Preference view remains under the page; no Profile form is left behind.
        QCOMPARE(f.currentPage()->findChildren<QWidget*>(QStringLiteral("ProfileForm")).size(), 0);
    }

    void themeSwitchFlipsTheStoredThemeAndItsIcon() {
        SettingsFixture f;
        f.loadProfile();
        f.openSettings();
        auto* button = f.shown<QToolButton>(QStringLiteral("themeSwitchButton"));
        QVERIFY(button);
        // The button's "shows" property names the icon: "moon" goes with a stored theme of true
        // and "sun" with false, and each click flips both.
        QCOMPARE(button->property("shows").toString(), QStringLiteral("moon"));
        button->click();
        QTRY_COMPARE(button->property("shows").toString(), QStringLiteral("sun"));
        QCOMPARE(getIt<HiveServices>().getTheme(), false);
        button->click();
        QTRY_COMPARE(button->property("shows").toString(), QStringLiteral("moon"));
        QCOMPARE(getIt<HiveServices>().getTheme(), true);

        // A page opened later shows the stored choice.
        button->click();
        // Waits for the stored value before popping, so the newly opened page reads the updated
        // theme.
        QTRY_COMPARE(getIt<HiveServices>().getTheme(), false);
        f.navigator().pop();
        f.openSettings();
        QCOMPARE(f.shown<QToolButton>(QStringLiteral("themeSwitchButton"))->property("shows").toString(),
                 QStringLiteral("sun"));
    }

    // --- the profile form ---

    void profileFormFillsFromTheSession() {
        SettingsFixture f;
        // The signature has a space after each line break, which the form strips, and the 9-digit
        // zip is longer than the 6 digits typing allows.
        f.settings().setProfile(profileWith(
            {{"provider_signature", "Regards,\n Dr.Avery Morgan,\n Family Medicine"}, {"zip", "627040000"}}));
        f.loadProfile();
        f.openSettings();
        QCOMPARE(f.shown<QComboBox>(QStringLiteral("titleComboBox"))->currentText(), QStringLiteral("Dr"));
        QCOMPARE(f.shown<QComboBox>(QStringLiteral("specialtyComboBox"))->currentText(),
                 QStringLiteral("Family Medicine"));
        QCOMPARE(f.shown<QLineEdit>(QStringLiteral("nameLineEdit"))->text(), QStringLiteral("Avery Morgan"));
        QCOMPARE(f.shown<QLineEdit>(QStringLiteral("emailLineEdit"))->isReadOnly(), true);
        QCOMPARE(f.shown<QPlainTextEdit>(QStringLiteral("signatureTextEdit"))->toPlainText(),
                 QStringLiteral("Regards,\nDr.Avery Morgan,\nFamily Medicine"));
        // A stored value longer than typing allows shows whole; typing stops at the limit.
        auto* zip = f.shown<QLineEdit>(QStringLiteral("zipLineEdit"));
        QCOMPARE(zip->text(), QStringLiteral("627040000"));
        // Of the 7 digits typed, only the first 6 are kept.
        typeInto(zip, QStringLiteral("1234567"));
        QCOMPARE(zip->text(), QStringLiteral("123456"));
    }

    void profileSaveAnswers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("savedBanner");
        QTest::addColumn<QStringList>("messages");
        // Only an accepted save shows the saved banner. A refusal shows the server's own message,
        // while HTTP 500 and a dropped connection both show the same general message.
        QTest::newRow("accepted") << "accepted" << true << QStringList{};
        QTest::newRow("refused with its message")
            << "refused" << false << QStringList{QStringLiteral("Practice details are under review")};
        QTest::newRow("HTTP 500") << "500" << false << QStringList{QStringLiteral("Could not save profile")};
        QTest::newRow("dropped") << "dropped" << false << QStringList{QStringLiteral("Could not save profile")};
    }

    void profileSaveAnswers() {
        QFETCH(QString, answer);
        QFETCH(bool, savedBanner);
        QFETCH(QStringList, messages);
        SettingsFixture f;
        f.loadProfile();
        // The server's answer is set before the page opens, so the first save request already
        // meets it.
        if (answer == QLatin1String("refused"))
            f.settings().refuse(kSave, QStringLiteral("Practice details are under review"));
        else if (answer == QLatin1String("500"))
            f.server().setFault(kSave, StandInFault::withStatus(500));
        else if (answer == QLatin1String("dropped"))
            f.server().setFault(kSave, StandInFault::dropped());
        f.openSettings();
        typeInto(f.shown<QLineEdit>(QStringLiteral("nameLineEdit")), QStringLiteral("Jane Doe"));
        saveProfile(f);

        // Qt itself may send a request again on a connection that closed without an answer.
        QVERIFY(f.server().countFor(kSave) >= 1);
        const StandInRequest sent = *f.server().lastRequestFor(kSave);
        // The title is sent with a dot added although the combo shows none. The signature's name
        // line is rebuilt from the typed name and loses its trailing comma, as changeSign does.
        QCOMPARE(sent.field(QStringLiteral("txtProvTitle")), QStringLiteral("Dr."));
        QCOMPARE(sent.field(QStringLiteral("txtProvName")), QStringLiteral("Jane Doe"));
        QCOMPARE(sent.field(QStringLiteral("txtProvSpecialtyId")), QStringLiteral("3"));
        QCOMPARE(sent.field(QStringLiteral("txtProvSpecialtyName")), QStringLiteral("Family Medicine"));
        QCOMPARE(sent.field(QStringLiteral("txtProvCountryCode")), QStringLiteral("+1"));
        QCOMPARE(sent.field(QStringLiteral("txtProvSign")),
                 QStringLiteral("Regards,\nDr.Jane Doe\nFamily Medicine,\nRiverside Family Practice"));
        // Without a new pick the stored picture goes again.
        QVERIFY(sent.part(QStringLiteral("imageUpload")));
        QCOMPARE(sent.part(QStringLiteral("imageUpload"))->data, f.settings().picture());

        // Whatever the answer, the request has already been checked above; only the messages and
        // the stored data differ per row.
        QCOMPARE(f.banners().contains(QStringLiteral("Saved Successfully!")), savedBanner);
        QTRY_COMPARE(f.snacks(), messages);
        // The form keeps what was typed either way.
        QCOMPARE(f.shown<QLineEdit>(QStringLiteral("nameLineEdit"))->text(), QStringLiteral("Jane Doe"));
        // LocalDatas takes the first word of the typed name only after an accepted save; otherwise
        // it keeps the first name that was loaded.
        if (savedBanner)
            QCOMPARE(getIt<LocalDatas>().userInfo->f_name, std::optional<QString>(QStringLiteral("Jane")));
        else
            QCOMPARE(getIt<LocalDatas>().userInfo->f_name, std::optional<QString>(QStringLiteral("Avery")));
    }

    void profileSaveStopsOnAMissingChoice_data() {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<QStringList>("messages");
        // Rows blank out or replace single choices. With both the dial code and the specialty
        // empty, only the dial code message appears, so the checks stop at the first missing
        // choice. An invalid city raises no snack at all.
        QTest::newRow("no title") << profileWith({{"title", ""}}) << QStringList{QStringLiteral("Select the Title !")};
        QTest::newRow("specialty not in the list")
            << profileWith({{"specialty_name", "Oncology"}}) << QStringList{QStringLiteral("Select the Specialty !")};
        QTest::newRow("no specialty") << profileWith({{"specialty_name", ""}})
                                      << QStringList{QStringLiteral("Select the Specialty !")};
        QTest::newRow("neither dial code nor specialty: the dial code only")
            << profileWith({{"specialty_name", ""}, {"country_code", ""}})
            << QStringList{QStringLiteral("Select the Country Code !")};
        QTest::newRow("an invalid field shows only its own message")
            << profileWith({{"city", "Spr1ngfield"}}) << QStringList{};
    }

    void profileSaveStopsOnAMissingChoice() {
        QFETCH(QJsonObject, profile);
        QFETCH(QStringList, messages);
        SettingsFixture f;
        f.settings().setProfile(profile);
        f.loadProfile();
        f.openSettings();
        // A plain click rather than saveProfile, because validation must stop before any loader or
        // request; the two counts below confirm it.
        click(f.shown<QWidget>(QStringLiteral("profileSaveButton")));
        QTRY_COMPARE(f.snacks(), messages);
        QCOMPARE(f.loadersShown(), 0);
        QCOMPARE(f.server().countFor(kSave), 0);
    }

    void aFailedPictureDownloadSaysSoAndSendsNothing() {
        SettingsFixture f;
        f.loadProfile();
        // A 404 on the stored picture's download path makes the save fail before its request is
        // sent.
        f.server().setFault(QString::fromLatin1(StandInSettings::kPicturePath), StandInFault::withStatus(404));
        f.openSettings();
        saveProfile(f);
        QTRY_COMPARE(f.snacks(), QStringList{QStringLiteral("Could not save profile")});
        QCOMPARE(f.server().countFor(kSave), 0);
        QVERIFY(!f.banners().contains(QStringLiteral("Saved Successfully!")));
    }

    void aPickedPictureIsSentAndCancellingBringsBackTheStoredOne() {
        SettingsFixture f;
        f.loadProfile();
        f.openSettings();
        auto* avatar = f.shown<QLabel>(QStringLiteral("avatarImageLabel"));
        // The picker answers three clicks in turn: a file, a cancel (nullopt) and another file.
        // The label's "source" property shows which picture is on screen, and a cancel brings back
        // the stored network picture.
        f.picker.answers = {f.writePicture(QStringLiteral("new_face.png")), std::nullopt,
                            f.writePicture(QStringLiteral("other_face.png"))};
        click(f.shown<QWidget>(QStringLiteral("editPictureButton")));
        QTRY_COMPARE(avatar->property("source").toString(), QStringLiteral("picked"));
        click(f.shown<QWidget>(QStringLiteral("editPictureButton")));
        QTRY_COMPARE(avatar->property("source").toString(), QStringLiteral("network"));
        click(f.shown<QWidget>(QStringLiteral("editPictureButton")));
        QTRY_COMPARE(avatar->property("source").toString(), QStringLiteral("picked"));
        // The first click offered only jpg and png files.
        QCOMPARE(f.picker.offered.value(0), (QStringList{QStringLiteral("jpg"), QStringLiteral("png")}));

        saveProfile(f);
        const StandInRequest sent = *f.server().lastRequestFor(kSave);
        // Only the last picked file is uploaded.
        QCOMPARE(sent.part(QStringLiteral("imageUpload"))->fileName, std::optional<QString>("other_face.png"));
    }

    void removingThePicture_data() {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }

    void removingThePicture() {
        QFETCH(bool, accepted);
        SettingsFixture f;
        f.loadProfile();
        // The app bar is built with a NetworkConnectionChecker registered. Its avatar starts as a
        // placeholder image and must change once the stored picture loads, so the placeholder can
        // be compared against after removal.
        serviceRegistry().registerSingleton(std::make_unique<NetworkConnectionChecker>());
        CustomAppBar bar(&f.protocol().window());
        auto* barAvatar = bar.findChild<QLabel*>(QStringLiteral("avatarLabel"));
        const QImage placeholder = shownImage(barAvatar);
        QTRY_VERIFY_WITH_TIMEOUT(shownImage(barAvatar) != placeholder, kWait);
        if (!accepted)
            f.settings().refuse(QStringLiteral("clearProfilePic"), QStringLiteral("Try again later"));
        f.openSettings();
        auto* avatar = f.shown<QLabel>(QStringLiteral("avatarImageLabel"));
        QTRY_COMPARE_WITH_TIMEOUT(avatar->property("source").toString(), QStringLiteral("network"), kWait);

        click(f.shown<QWidget>(QStringLiteral("deletePictureButton")));
        QTRY_COMPARE(f.server().countFor(QStringLiteral("clearProfilePic")), 1);
        // On a refusal, the form picture and the stored image path both stay, and the test ends
        // here.
        if (!accepted) {
            QTRY_COMPARE(f.snacks(), QStringList{QStringLiteral("Try again later")});
            QCOMPARE(avatar->property("source").toString(), QStringLiteral("network"));
            QVERIFY(getIt<LocalDatas>().userInfo->profileImagePath.has_value());
            return;
        }
        QTRY_COMPARE(f.snacks(), QStringList{QStringLiteral("Profile picture cleared successfully!")});
        // On acceptance, the form shows the default picture, the stored path is cleared, and the
        // app bar goes back to its placeholder.
        QCOMPARE(avatar->property("source").toString(), QStringLiteral("default"));
        QCOMPARE(getIt<LocalDatas>().userInfo->profileImagePath, std::nullopt);
        QTRY_COMPARE(shownImage(barAvatar), placeholder);

        // A save afterwards sends no picture.
        saveProfile(f);
        // After removal, the save sends no imageUpload part, unlike an ordinary save, which sends
        // the stored picture again.
        QCOMPARE(f.server().lastRequestFor(kSave)->part(QStringLiteral("imageUpload")), nullptr);
    }

    void signatureRewrite_data() {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isTitle");
        QTest::addColumn<QString>("expected");
        // The index picks a signature line: 1 for title and name, 2 for specialty, 3 for practice.
        // A rewritten line loses its trailing comma ("Cardiology," becomes "Neurology"), but a
        // title change only replaces the text before the dot and keeps the comma ("Mr.John
        // Smith,").
        const QString standard = QStringLiteral("Regards,\nDr.John Smith,\nCardiology,\nCity Clinic");
        QTest::newRow("name") << standard << 1 << "Jane Doe" << false
                              << "Regards,\nDr.Jane Doe\nCardiology,\nCity Clinic";
        QTest::newRow("title keeps the rest")
            << standard << 1 << "Mr" << true << "Regards,\nMr.John Smith,\nCardiology,\nCity Clinic";
        QTest::newRow("specialty") << standard << 2 << "Neurology" << false
                                   << "Regards,\nDr.John Smith,\nNeurology\nCity Clinic";
        QTest::newRow("practice") << standard << 3 << "Lake Clinic" << false
                                  << "Regards,\nDr.John Smith,\nCardiology,\nLake Clinic";
        // A signature with too few lines for the index, no dot on the name line, or no text at all
        // comes back unchanged.
        QTest::newRow("one line stays") << "Avery Morgan, MD" << 1 << "Jane" << false << "Avery Morgan, MD";
        QTest::newRow("no dot on the name line stays")
            << "Regards,\nAvery Morgan\nCardiology" << 1 << "Jane" << false << "Regards,\nAvery Morgan\nCardiology";
        QTest::newRow("no dot: the title stays too")
            << "Regards,\nAvery Morgan" << 1 << "Ms" << true << "Regards,\nAvery Morgan";
        QTest::newRow("two lines: no practice line to rewrite")
            << "Regards,\nDr.Avery" << 3 << "Lake Clinic" << false << "Regards,\nDr.Avery";
        QTest::newRow("empty") << "" << 2 << "Neurology" << false << "";
    }

    void signatureRewrite() {
        QFETCH(QString, signature);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(bool, isTitle);
        QFETCH(QString, expected);
        // Calls the pure rule directly, with no fixture or widgets.
        QCOMPARE(profile_rules::changeSign(signature, index, text, isTitle), expected);
    }

    void aDefaultSignatureFollowsEachKeystroke() {
        SettingsFixture f;
        // With a null signature, the form builds a default four-line signature from the profile
        // fields, and that signature then follows each name and title change.
        f.settings().setProfile(profileWith({{"provider_signature", QJsonValue(QJsonValue::Null)}}));
        f.loadProfile();
        f.openSettings();
        auto* signature = f.shown<QPlainTextEdit>(QStringLiteral("signatureTextEdit"));
        QCOMPARE(signature->toPlainText(),
                 QStringLiteral("Regards,\nDr.Avery Morgan,\nFamily Medicine,\nRiverside Family Practice"));
        typeInto(f.shown<QLineEdit>(QStringLiteral("nameLineEdit")), QStringLiteral("Janet Lund"));
        QCOMPARE(signature->toPlainText().split(QLatin1Char('\n')).value(1), QStringLiteral("Dr.Janet Lund"));
        auto* title = f.shown<QComboBox>(QStringLiteral("titleComboBox"));
        // setCurrentIndex does not emit activated, so the test emits it to act as a user's pick.
        title->setCurrentIndex(title->findText(QStringLiteral("Ms")));
        emit title->activated(title->currentIndex());
        QCOMPARE(signature->toPlainText().split(QLatin1Char('\n')).value(1), QStringLiteral("Ms.Janet Lund"));
        saveProfile(f);
        // The title picked as "Ms" is sent as "Ms.".
        QCOMPARE(f.server().lastRequestFor(kSave)->field(QStringLiteral("txtProvTitle")), QStringLiteral("Ms."));
    }

    // --- preferences ---

    void preferenceOpensWithTheStoredChoices_data() {
        QTest::addColumn<QJsonValue>("consent");
        QTest::addColumn<bool>("yes");
        // The stored consent is compared without regard to case: "YES" checks Yes, while "No" and
        // a missing key both check No.
        QTest::newRow("YES in capitals") << QJsonValue("YES") << true;
        QTest::newRow("No") << QJsonValue("No") << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }

    void preferenceOpensWithTheStoredChoices() {
        QFETCH(QJsonValue, consent);
        QFETCH(bool, yes);
        SettingsFixture f;
        f.settings().setProfile(profileWith({{"isenable_patconsent", consent}}));
        f.loadProfile();
        f.openSettings();
        f.openTab(QStringLiteral("Preference"));
        QTRY_VERIFY_WITH_TIMEOUT(f.shown<QWidget>(QStringLiteral("preferenceForm")), kWait);
        QCOMPARE(f.shown<QRadioButton>(QStringLiteral("consentYesRadioButton"))->isChecked(), yes);
        QCOMPARE(f.shown<QRadioButton>(QStringLiteral("consentNoRadioButton"))->isChecked(), !yes);
        // The template combo opens on the profile's stored default template.
        QCOMPARE(f.shown<QComboBox>(QStringLiteral("templateComboBox"))->currentText(),
                 QStringLiteral("Follow-up Visit"));
    }

    void preferenceSaveAnswers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("stored");
        QTest::newRow("accepted") << "accepted" << QStringList{} << true;
        QTest::newRow("refused with its message")
            << "refused" << QStringList{QStringLiteral("Consent text too long")} << false;
        // A failed request is logged by the server client, not shown.
        QTest::newRow("HTTP 500") << "500" << QStringList{} << false;
        QTest::newRow("dropped") << "dropped" << QStringList{} << false;
    }

    void preferenceSaveAnswers() {
        QFETCH(QString, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, stored);
        SettingsFixture f;
        f.loadProfile();
        // Drops the requests made while loading the profile, so the counts below see only what
        // this page sends.
        f.server().clearRequests();
        if (answer == QLatin1String("refused"))
            f.settings().refuse(kPreference, QStringLiteral("Consent text too long"));
        else if (answer == QLatin1String("500"))
            f.server().setFault(kPreference, StandInFault::withStatus(500));
        else if (answer == QLatin1String("dropped"))
            f.server().setFault(kPreference, StandInFault::dropped());
        f.openSettings();
        f.openTab(QStringLiteral("Preference"));
        QTRY_VERIFY_WITH_TIMEOUT(f.shown<QWidget>(QStringLiteral("preferenceForm")), kWait);
        auto* templates = f.shown<QComboBox>(QStringLiteral("templateComboBox"));
        templates->setCurrentIndex(templates->findText(QStringLiteral("Annual Physical")));
        emit templates->activated(templates->currentIndex());
        f.shown<QRadioButton>(QStringLiteral("consentNoRadioButton"))->click();
        click(f.shown<QWidget>(QStringLiteral("preferenceSaveButton")));

        // After the save, the Preference form reloads and fetches the template list a second time,
        // whatever the answer; waiting for both means the save has finished.
        QTRY_VERIFY_WITH_TIMEOUT(f.server().countFor(kTemplates) == 2 && f.shown<QWidget>("preferenceForm"), kWait);
        const StandInRequest sent = *f.server().lastRequestFor(kPreference);
        // The request carries the picked template's id and name and the No choice, with the
        // consent text unchanged from the sample profile.
        QCOMPARE(sent.field(QStringLiteral("defPromptId")), QStringLiteral("12"));
        QCOMPARE(sent.field(QStringLiteral("defPromptName")), QStringLiteral("Annual Physical"));
        QCOMPARE(sent.field(QStringLiteral("isEnableConsent")), QStringLiteral("No"));
        QCOMPARE(sent.field(QStringLiteral("consentText")),
                 StandInSettings::sampleProfile().value(QStringLiteral("patconsent_content")).toString());
        QTRY_COMPARE(f.snacks(), messages);
        // One profile read, by the accepted save itself; nothing races it.
        QCOMPARE(f.server().countFor(kProfile), stored ? 1 : 0);
        // LocalDatas holds "No" only after an accepted save; otherwise the loaded "Yes" stays.
        QCOMPARE(getIt<LocalDatas>().userInfo->isenable_patconsent,
                 std::optional<QString>(stored ? QStringLiteral("No") : QStringLiteral("Yes")));
        // The choices stay as the provider left them.
        QCOMPARE(f.shown<QComboBox>(QStringLiteral("templateComboBox"))->currentText(),
                 QStringLiteral("Annual Physical"));
        QVERIFY(f.shown<QRadioButton>(QStringLiteral("consentNoRadioButton"))->isChecked());
    }

    void preferenceSaveRulings_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("consent");
        // With no new pick, the stored default is sent again. A default missing from the list
        // sends an empty id and name. A failed list keeps the stored default even though the combo
        // shows no selection. "No" with empty text is sent with empty consent text, while "Yes"
        // with empty text sends nothing.
        QTest::newRow("nothing picked: the stored default again") << "plain" << true << "11"
                                                                  << "Follow-up Visit"
                                                                  << "Yes";
        QTest::newRow("stored default not among the templates: empty") << "unknown default" << true << ""
                                                                       << ""
                                                                       << "Yes";
        QTest::newRow("template list failed: the stored default is kept") << "list failed" << true << "11"
                                                                          << "Follow-up Visit"
                                                                          << "Yes";
        QTest::newRow("No with an empty text saves consent off") << "no, empty" << true << "11"
                                                                 << "Follow-up Visit"
                                                                 << "No";
        QTest::newRow("Yes with an empty text sends nothing") << "yes, empty" << false << ""
                                                              << ""
                                                              << "";
    }

    void preferenceSaveRulings() {
        QFETCH(QString, setup);
        QFETCH(bool, sent);
        QFETCH(QString, templateId);
        QFETCH(QString, templateName);
        QFETCH(QString, consent);
        SettingsFixture f;
        if (setup == QLatin1String("unknown default"))
            f.settings().setProfile(profileWith({{"defprompt_id", 99}, {"defprompt_name", "Retired"}}));
        f.loadProfile();
        f.server().clearRequests();
        if (setup == QLatin1String("list failed"))
            f.server().setFault(kTemplates, StandInFault::withStatus(500));
        f.openSettings();
        f.openTab(QStringLiteral("Preference"));
        QTRY_VERIFY_WITH_TIMEOUT(f.shown<QWidget>(QStringLiteral("preferenceForm")), kWait);
        auto* templates = f.shown<QComboBox>(QStringLiteral("templateComboBox"));
        // In both of these setups the combo has no selection and shows its placeholder.
        if (setup == QLatin1String("unknown default") || setup == QLatin1String("list failed")) {
            QCOMPARE(templates->currentIndex(), -1);
            QCOMPARE(templates->placeholderText(), QStringLiteral("Select Template"));
        }
        // Both "empty" setups clear the consent text, then click the radio named by the setup's
        // first word.
        if (setup.endsWith(QLatin1String("empty"))) {
            f.shown<QPlainTextEdit>(QStringLiteral("consentTextTextEdit"))->clear();
            f.shown<QRadioButton>(setup.startsWith(QLatin1String("no")) ? QStringLiteral("consentNoRadioButton")
                                                                        : QStringLiteral("consentYesRadioButton"))
                ->click();
        }
        // The empty-text error shows as soon as Yes is chosen, before any save click.
        if (setup == QLatin1String("yes, empty"))
            QTRY_COMPARE(f.texts(QStringLiteral("consentTextErrorLabel")),
                         QStringList{QStringLiteral("The consent should not be empty ")});
        click(f.shown<QWidget>(QStringLiteral("preferenceSaveButton")));

        if (!sent) {
            // Nothing to save, but the profile is read again.
            QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(kProfile), 1, kWait);
            QCOMPARE(f.server().countFor(kPreference), 0);
            return;
        }
        // Exactly one preference request must arrive, since the requests were cleared after the
        // profile load.
        QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(kPreference), 1, kWait);
        const StandInRequest request = *f.server().lastRequestFor(kPreference);
        QCOMPARE(request.field(QStringLiteral("defPromptId")), templateId);
        QCOMPARE(request.field(QStringLiteral("defPromptName")), templateName);
        QCOMPARE(request.field(QStringLiteral("isEnableConsent")), consent);
        // The empty consent text is checked only for the No row; in the other rows it keeps the
        // profile's text.
        if (setup == QLatin1String("no, empty"))
            QCOMPARE(request.field(QStringLiteral("consentText")), QString());
    }
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
