#include "run_task.h"
#include "signin_screens_fixture.h"

#include "Models/create_account_model.h"
#include "Services/api_services.h"
#include "Services/build_config.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/context_extension.h"
#include "Utils/navigator.h"
#include "Utils/network_image.h"
#include "Utils/tick_source.h"
#include "Views/pc_sign_up/pc_ehr_information_screen.h"
#include "Views/pc_sign_up/pc_scribe_choosing_screen.h"
#include "Views/pc_sign_up/pc_scribe_details_getting_screen.h"
#include "Views/pc_sign_up/pc_sign_up_complete_screen.h"
#include "stand_in_server.h"
#include "stand_in_signup_actions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>

using test_support::SigninScreensFixture;

namespace {

// kCreate is the account-creation action whose requests are counted. kNotCompleted is the snack
// shown when a code sheet closes without a code.
const QString kCreate = QStringLiteral("directSignupProvider");
const QString kEmailCode = QString(signup_sample::kEmailCode);
const QString kMobileCode = QString(signup_sample::kMobileCode);
const QString kNotCompleted = QStringLiteral("Verification not completed");

// The sign-in screens' fixture with the sign-up actions and no flag host, so that the dial-code
// drop-down asks nobody for its 245 flags.
class SignupFixture : public SigninScreensFixture {
public:
    SignupFixture() {
        // The actions and the test config are installed here, before start() builds any screen, so
        // every screen sees them.
        installSignupActions(server());
        BuildConfig config = BuildConfig::current();
        // The rest of the current config is kept; only the flag host is cleared.
        config.flagImageHost = QUrl();
        BuildConfig::setForTests(config);
    }

    void openLanding() {
        start();
        QTRY_COMPARE(route(), QStringLiteral("/landing_screen"));
    }

    // Pushes a route on the landing screen, as a link to it would.
    void push(const QString& name) {
        // Each push first opens the landing screen, so the landing route always lies below the
        // pushed one in routeNames.
        openLanding();
        Navigator::root()->pushNamed(name);
        QTRY_COMPARE(route(), name);
    }

    QWidget* shownNamed(const QString& name) const {
        // Several widgets can share an object name, for example a closed sheet that still exists.
        // Only a visible one counts, and nullptr means that none is shown, which tests use to mean
        // that the sheet is gone.
        for (QWidget* widget : window().findChildren<QWidget*>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }
};

void click(QWidget* button) {
    // A failed check here returns from this helper only; the test is already marked failed.
    QVERIFY(button);
    // Clicking the centre of the widget's own rect makes the press land inside it.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void clickNamed(SignupFixture& f, const QString& name) {
    auto* button = f.find<QAbstractButton>(name);
    QVERIFY2(button, qPrintable(name));
    click(button);
}

void type(QLineEdit* edit, const QString& text) {
    QVERIFY(edit);
    // Selecting all and pressing Backspace clears the old text through key events. The field's
    // input filtering then sees the new text as typed. An empty text leaves the field empty.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void typeNamed(SignupFixture& f, const QString& name, const QString& text) {
    QLineEdit* edit = f.lineEdit(name);
    QVERIFY2(edit, qPrintable(name));
    type(edit, text);
}

struct FormInput {
    QString name = QStringLiteral("Sam Lee");
    QString mobile = QStringLiteral("5550123");
    QString email = QStringLiteral("new.provider@clinic.test");
    QString password = QStringLiteral("Secret-Pass1");
    // These defaults make a valid form. With four Down presses the request carries specialty
    // "Pediatrics" with id "4".
    int specialtyDowns = 4; // Down presses in the specialty drop-down; 0 leaves it unchosen
    bool terms = true;
};

void fillForm(SignupFixture& f, const FormInput& input) {
    auto* specialty = f.find<QComboBox>(QStringLiteral("specialtyComboBox"));
    QVERIFY(specialty);
    // The specialty list loads from the server, so the Down presses wait until it holds four
    // entries.
    QTRY_COMPARE(specialty->count(), 4);
    // An empty value skips the field, so it keeps whatever it held.
    if (!input.name.isEmpty())
        typeNamed(f, QStringLiteral("nameLineEdit"), input.name);
    if (!input.mobile.isEmpty())
        typeNamed(f, QStringLiteral("mobileNumberLineEdit"), input.mobile);
    if (!input.email.isEmpty())
        typeNamed(f, QStringLiteral("emailLineEdit"), input.email);
    if (!input.password.isEmpty())
        typeNamed(f, QStringLiteral("passwordLineEdit"), input.password);
    specialty->setFocus();
    for (int i = 0; i < input.specialtyDowns; ++i)
        QTest::keyClick(specialty, Qt::Key_Down);
    auto* terms = f.find<QCheckBox>(QStringLiteral("termsCheckBox"));
    QVERIFY(terms);
    // The terms box is set directly rather than clicked.
    terms->setChecked(input.terms);
}

// The account form on the landing screen, where the onboarding pages hand over to it.
void openSignUp(SignupFixture& f) {
    f.push(QStringLiteral("/sign_up_screen_new"));
}

// Types a code on the shown sheet and presses "Verify".
void enterCode(SignupFixture& f, const QString& sheetName, const QString& code) {
    // Using shownNamed skips a hidden sheet that has the same name.
    QWidget* sheet = f.shownNamed(sheetName);
    QVERIFY2(sheet, qPrintable(sheetName));
    type(sheet->findChild<QLineEdit*>(QStringLiteral("otpLineEdit")), code);
    click(sheet->findChild<QPushButton*>(QStringLiteral("otpVerifyButton")));
}

// Creates the account and confirms the e-mail code: the mobile sheet is up.
void reachMobileSheet(SignupFixture& f) {
    openSignUp(f);
    // The default input fills a valid form, so creating the account succeeds.
    fillForm(f, {});
    clickNamed(f, QStringLiteral("createAccountButton"));
    QTRY_VERIFY(f.shownNamed(QStringLiteral("emailOtpSheet")));
    enterCode(f, QStringLiteral("emailOtpSheet"), kEmailCode);
    QTRY_VERIFY(f.shownNamed(QStringLiteral("mobileOtpSheet")));
}

QString labelOf(QWidget* page, const QString& name) {
    auto* label = page ? page->findChild<QLabel*>(name) : nullptr;
    // A missing page or label yields a readable placeholder, so comparisons fail with a clear
    // value instead of a null dereference.
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

} // namespace

class TestSignupScreens : public QObject {
    Q_OBJECT

private slots:
    // cleanup runs after every test function, so manual ticking cannot carry over into the next
    // test.
    void cleanup() { TickSource::setManualForTests(false); }

    void theFormGatesCreateAccount_data() {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("specialtyDowns");
        QTest::addColumn<bool>("terms");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("fieldError");
        const QString valid = QStringLiteral("new.provider@clinic.test");
        // With every field empty and the terms unticked, the name error appears and the only snack
        // asks for a specialty.
        QTest::newRow("an empty form shows the field errors and asks for a specialty")
            << false << QString() << 0 << false << QStringList{QStringLiteral("Select the Specialty !")}
            << "Doctor Name is required.";
        QTest::newRow("a valid form without a specialty")
            << true << valid << 0 << true << QStringList{QStringLiteral("Select the Specialty !")} << QString();
        QTest::newRow("a valid form with the terms unticked")
            << true << valid << 2 << false << QStringList{QStringLiteral("Accept Terms and Conditions !")} << QString();
        // An invalid e-mail shows no snack but shows the e-mail error label.
        QTest::newRow("an invalid e-mail with everything chosen")
            << true << QStringLiteral("new.provider@") << 2 << true << QStringList{} << QString();
    }

    void theFormGatesCreateAccount() {
        QFETCH(bool, filled);
        QFETCH(QString, email);
        QFETCH(int, specialtyDowns);
        QFETCH(bool, terms);
        QFETCH(QStringList, messages);
        QFETCH(QString, fieldError);
        SignupFixture f;
        openSignUp(f);
        FormInput input;
        if (!filled)
            input = FormInput{QString(), QString(), QString(), QString(), 0, false};
        input.email = email;
        input.specialtyDowns = specialtyDowns;
        input.terms = terms;
        fillForm(f, input);
        clickNamed(f, QStringLiteral("createAccountButton"));
        QTRY_COMPARE(f.snacks(), messages);
        if (!fieldError.isEmpty())
            QCOMPARE(f.find<QLabel>(QStringLiteral("nameErrorLabel"))->text(), fieldError);
        if (messages.isEmpty())
            QVERIFY(f.find<QLabel>(QStringLiteral("emailErrorLabel"))->isVisible());
        // After a short wait, neither a create request nor the loader must appear: the gate stops
        // before any call.
        QTest::qWait(20);
        QCOMPARE(f.server().countFor(kCreate), 0);
        QVERIFY(!f.loaderShown());
    }

    void typingKeepsWhatAFieldTakes() {
        SignupFixture f;
        openSignUp(f);
        typeNamed(f, QStringLiteral("nameLineEdit"), QStringLiteral("Sa3m L1ee"));
        // The name field drops the digits.
        QCOMPARE(f.lineEdit(QStringLiteral("nameLineEdit"))->text(), QStringLiteral("Sam Lee"));
        typeNamed(f, QStringLiteral("mobileNumberLineEdit"), QStringLiteral("55a5-01b23"));
        // The mobile field drops the letters and the hyphen, which leaves "5550123".
        QCOMPARE(f.lineEdit(QStringLiteral("mobileNumberLineEdit"))->text(), QStringLiteral("5550123"));
        // The title starts at "Dr" and the dial code at the United States'.
        QCOMPARE(f.find<QComboBox>(QStringLiteral("titleComboBox"))->currentText(), QStringLiteral("Dr"));
        // The dial code is checked through the item's data rather than its shown text.
        QCOMPARE(f.find<QComboBox>(QStringLiteral("countryCodeComboBox"))->currentData().toString(),
                 QStringLiteral("+1"));
    }

    void aNewProviderSignsUpWithBothCodes() {
        SignupFixture f;
        openSignUp(f);
        fillForm(f, {});
        // Enter in a field does what the button does.
        QTest::keyClick(f.lineEdit(QStringLiteral("passwordLineEdit")), Qt::Key_Return);
        QTRY_VERIFY(f.shownNamed(QStringLiteral("emailOtpSheet")));
        // The loader stays up while the e-mail sheet is shown.
        QVERIFY(f.loaderShown());
        const std::optional<StandInRequest> created = f.server().lastRequestFor(kCreate);
        QVERIFY(created);
        QCOMPARE(created->field(QStringLiteral("txtProvMobileCountryCode")), QStringLiteral("+1"));
        QCOMPARE(created->field(QStringLiteral("txtProvTitle")), QStringLiteral("Dr"));
        QCOMPARE(created->field(QStringLiteral("txtProvFName")), QStringLiteral("Sam Lee"));
        QCOMPARE(created->field(QStringLiteral("txtProvSpecialtyName")), QStringLiteral("Pediatrics"));
        QCOMPARE(created->field(QStringLiteral("txtProvSpecialtyId")), QStringLiteral("4"));

        // A wrong code keeps the sheet and the code in it, with the server's words.
        enterCode(f, QStringLiteral("emailOtpSheet"), QStringLiteral("11111"));
        // The snack shows the server's own message.
        QTRY_VERIFY(f.snacks().contains(QStringLiteral("Invalid OTP")));
        QWidget* emailSheet = f.shownNamed(QStringLiteral("emailOtpSheet"));
        QVERIFY(emailSheet);
        QCOMPARE(emailSheet->findChild<QLineEdit*>(QStringLiteral("otpLineEdit"))->text(), QStringLiteral("11111"));
        // After a wrong code the loader is still shown and the typed code stays in place.
        QVERIFY(f.loaderShown());

        enterCode(f, QStringLiteral("emailOtpSheet"), kEmailCode);
        QTRY_VERIFY(f.shownNamed(QStringLiteral("mobileOtpSheet")));
        QTRY_VERIFY(!f.shownNamed(QStringLiteral("emailOtpSheet")));
        // The loader goes away once the e-mail code is accepted.
        QVERIFY(!f.loaderShown());
        enterCode(f, QStringLiteral("mobileOtpSheet"), kMobileCode);
        QTRY_COMPARE(f.route(), QStringLiteral("/landing_screen"));
        // Finishing the sign-up leaves only the landing route on the stack.
        QCOMPARE(Navigator::root()->routeNames(), QStringList{QStringLiteral("/landing_screen")});
        QVERIFY(!f.shownNamed(QStringLiteral("mobileOtpSheet")));
        // Two e-mail verify requests were made, the wrong code and the right one, against a single
        // mobile verify.
        QCOMPARE(f.server().countFor(QStringLiteral("signupProvEmailOTPVerify")), 2);
        QCOMPARE(f.server().countFor(QStringLiteral("signupProvMobileOTPVerify")), 1);
        // Signing up is not signing in.
        QVERIFY(!getIt<LocalDatas>().jwt);
        QVERIFY(!f.storedToken());
        QVERIFY(!f.loaderShown());
    }

    void aSheetClosedWithoutACodeReturnsToTheForm_data() {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("escape");
        // The mobile sheet is closed only by its button; the Escape row covers just the e-mail
        // sheet.
        QTest::newRow("the e-mail sheet closed by its button") << false << false;
        QTest::newRow("the e-mail sheet closed by Escape") << false << true;
        QTest::newRow("the mobile sheet closed by its button") << true << false;
    }

    void aSheetClosedWithoutACodeReturnsToTheForm() {
        QFETCH(bool, mobile);
        QFETCH(bool, escape);
        SignupFixture f;
        const QString sheetName = mobile ? QStringLiteral("mobileOtpSheet") : QStringLiteral("emailOtpSheet");
        if (mobile) {
            reachMobileSheet(f);
        } else {
            openSignUp(f);
            fillForm(f, {});
            clickNamed(f, QStringLiteral("createAccountButton"));
            QTRY_VERIFY(f.shownNamed(sheetName));
        }
        QWidget* sheet = f.shownNamed(sheetName);
        if (escape)
            QTest::keyClick(sheet->findChild<QLineEdit*>(QStringLiteral("otpLineEdit")), Qt::Key_Escape);
        else
            click(sheet->findChild<QWidget*>(sheetName + QStringLiteral("CloseButton")));
        QTRY_VERIFY(f.snacks().contains(kNotCompleted));
        QVERIFY(!f.shownNamed(sheetName));
        QVERIFY(!f.loaderShown());
        QCOMPARE(f.route(), QStringLiteral("/sign_up_screen_new"));
        // The form keeps what was typed, so the user can try again.
        QCOMPARE(f.lineEdit(QStringLiteral("emailLineEdit"))->text(), QStringLiteral("new.provider@clinic.test"));
        QVERIFY(!f.shownNamed(QStringLiteral("mobileOtpSheet")));
    }

    void aRefusedAccountKeepsTheFormForAnotherTry() {
        SignupFixture f;
        CreateAccountModel taken;
        taken.txtProvEmail = FormInput{}.email;
        for (QString* field :
             {&taken.txtProvPassword, &taken.txtProvMobileCountryCode, &taken.txtProvMobileNo, &taken.txtProvTitle,
              &taken.txtProvFName, &taken.txtProvSpecialtyId, &taken.txtProvSpecialtyName})
            *field = QStringLiteral("x");
        // The direct call is awaited and must report true.
        QCOMPARE(test_support::runTask(getIt<ApiServices>().createAccount(taken)), std::optional<bool>(true));
        openSignUp(f);
        fillForm(f, {});
        clickNamed(f, QStringLiteral("createAccountButton"));
        QTRY_VERIFY(f.snacks().contains(QStringLiteral("This email is already registered.")));
        // After the refusal the loader is hidden again and no code sheet opens.
        QTRY_VERIFY(!f.loaderShown());
        QVERIFY(!f.shownNamed(QStringLiteral("emailOtpSheet")));
        QCOMPARE(f.lineEdit(QStringLiteral("nameLineEdit"))->text(), QStringLiteral("Sam Lee"));
        QCOMPARE(f.route(), QStringLiteral("/sign_up_screen_new"));
        typeNamed(f, QStringLiteral("emailLineEdit"), QStringLiteral("another.provider@clinic.test"));
        clickNamed(f, QStringLiteral("createAccountButton"));
        QTRY_VERIFY(f.shownNamed(QStringLiteral("emailOtpSheet")));
        // There are three create requests: the direct one, the refused one and the accepted one.
        QCOMPARE(f.server().countFor(kCreate), 3);
    }

    void signInInsteadReturnsToTheLandingScreen() {
        SignupFixture f;
        openSignUp(f);
        QVERIFY(f.find<QWidget>(QStringLiteral("signUpBackButton"))->isVisible());
        clickNamed(f, QStringLiteral("signInInsteadButton"));
        QTRY_COMPARE(f.route(), QStringLiteral("/landing_screen"));
    }

    void theOnboardingChainLeadsPageToPage() {
        SignupFixture f;
        // Manual ticking keeps pages that use the tick source from changing on their own during
        // the walk-through.
        TickSource::setManualForTests(true);
        f.openLanding();
        clickNamed(f, QStringLiteral("signUpButton"));
        QTRY_COMPARE(f.route(), QStringLiteral("/pc_signup_screen"));
        // The first onboarding page shows twenty chips.
        QCOMPARE(f.page()->findChildren<QWidget*>(QStringLiteral("gradientChip")).size(), 20);
        // The card is for show: an empty form goes on all the same.
        clickNamed(f, QStringLiteral("createAccountButton"));
        // Onboarding routes have no leading slash, unlike the landing and form routes.
        QTRY_COMPARE(f.route(), QStringLiteral("pc_scribe_choosing_screen"));
        auto* choosing = qobject_cast<PcScribeChoosingScreen*>(f.page());
        QVERIFY(choosing);
        QTRY_COMPARE(choosing->findChildren<QWidget*>(QStringLiteral("scribeCard")).size(),
                     signup_sample::kScribeCount);
        auto* proceed = f.find<QPushButton>(QStringLiteral("proceedButton"));
        // Proceed stays disabled until a scribe card is picked.
        QVERIFY(!proceed->isEnabled());
        click(choosing->findChildren<QWidget*>(QStringLiteral("scribeCard")).first());
        QVERIFY(proceed->isEnabled());
        click(proceed);
        QTRY_COMPARE(f.route(), QStringLiteral("pc_scribe_details_getting_screen"));
        clickNamed(f, QStringLiteral("continueButton"));
        QTRY_COMPARE(f.route(), QStringLiteral("pc_ehr_information_screen"));
        // goBack returns one page, and continue then leads forward again.
        clickNamed(f, QStringLiteral("goBackButton"));
        QTRY_COMPARE(f.route(), QStringLiteral("pc_scribe_details_getting_screen"));
        clickNamed(f, QStringLiteral("continueButton"));
        QTRY_COMPARE(f.route(), QStringLiteral("pc_ehr_information_screen"));
        clickNamed(f, QStringLiteral("completeSetupButton"));
        QTRY_COMPARE(f.route(), QStringLiteral("pc_sign_up_complete_screen"));
        // Going back popped the EHR page, so the stack holds each page exactly once.
        QCOMPARE(Navigator::root()->routeNames(),
                 (QStringList{
                     QStringLiteral("/landing_screen"), QStringLiteral("/pc_signup_screen"),
                     QStringLiteral("pc_scribe_choosing_screen"), QStringLiteral("pc_scribe_details_getting_screen"),
                     QStringLiteral("pc_ehr_information_screen"), QStringLiteral("pc_sign_up_complete_screen")}));
        // Nothing of onboarding reached the server but the scribe list.
        for (const StandInRequest& request : f.server().requests())
            QVERIFY2(!request.action.startsWith(QLatin1String("signup")) && request.action != kCreate,
                     qPrintable(request.action));

        // The chain hands over to the account form, whose way back is the sign-in screen.
        clickNamed(f, QStringLiteral("goToDashboardButton"));
        QTRY_COMPARE(f.route(), QStringLiteral("/sign_up_screen_new"));
        // goToDashboard leaves only the landing screen and the account form on the stack.
        QCOMPARE(Navigator::root()->routeNames(),
                 (QStringList{QStringLiteral("/landing_screen"), QStringLiteral("/sign_up_screen_new")}));
        clickNamed(f, QStringLiteral("signInInsteadButton"));
        QTRY_COMPARE(f.route(), QStringLiteral("/landing_screen"));
    }

    void theScribesPageTwoAtATime() {
        SignupFixture f;
        // A session token is set so the test can show that picture requests still go without it.
        getIt<LocalDatas>().jwt = QStringLiteral("left-over-token");
        f.push(QStringLiteral("pc_scribe_choosing_screen"));
        auto* page = qobject_cast<PcScribeChoosingScreen*>(f.page());
        QVERIFY(page);
        // Three pages, with one card on the last page, mean five scribes at two per page.
        QTRY_COMPARE(page->pageCount(), 3);
        QList<QWidget*> cards = page->findChildren<QWidget*>(QStringLiteral("scribeCard"));
        // Sorting by the number label makes cards.at(i) the card numbered i+1.
        std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) {
            return labelOf(a, QStringLiteral("scribeNumberLabel")).toInt() <
                   labelOf(b, QStringLiteral("scribeNumberLabel")).toInt();
        });
        QCOMPARE(labelOf(cards.at(2), QStringLiteral("scribeNumberLabel")), QStringLiteral("3"));
        QCOMPARE(labelOf(cards.at(2), QStringLiteral("scribeNameLabel")), QStringLiteral("Casey Morgan"));
        auto* previous = f.find<QPushButton>(QStringLiteral("previousPageButton"));
        auto* next = f.find<QPushButton>(QStringLiteral("nextPageButton"));
        auto* proceed = f.find<QPushButton>(QStringLiteral("proceedButton"));
        // On the first page previous is disabled and next is enabled.
        QVERIFY(!previous->isEnabled());
        QVERIFY(next->isEnabled());

        click(cards.at(0));
        QCOMPARE(page->selectedIndex(), std::optional<int>(0));
        click(next);
        click(next);
        QCOMPARE(page->currentPage(), 2);
        // On the last page next is disabled, and only one card remains there.
        QVERIFY(!next->isEnabled());
        QCOMPARE(page->findChild<QStackedWidget*>(QStringLiteral("scribePager"))
                     ->currentWidget()
                     ->findChildren<QWidget*>(QStringLiteral("scribeCard"))
                     .size(),
                 1);
        click(previous);
        click(previous);
        // The selection survives paging away and back.
        QCOMPARE(cards.at(0)->property("selected").toBool(), true);
        click(cards.at(1));
        // Picking another card moves the selection, since only one card is selected at a time.
        QCOMPARE(cards.at(0)->property("selected").toBool(), false);
        QCOMPARE(cards.at(1)->property("selected").toBool(), true);
        // Clicking the selected card again clears the selection, which disables proceed.
        click(cards.at(1));
        QVERIFY(!proceed->isEnabled());

        // The pictures come from the profile-image host, without the session's token.
        const QString picture = QStringLiteral("/devaudofiles/profile/scribe_1.svg");
        QTRY_VERIFY(f.server().countFor(picture) >= 1);
        QVERIFY(!f.server().lastRequestFor(picture)->hasHeader("Authorization"));
        auto* photo = cards.at(0)->findChild<NetworkImageLabel*>(QStringLiteral("scribePhotoLabel"));
        QTRY_VERIFY(photo->hasPicture());
        // The scribe list was fetched only once.
        QCOMPARE(f.server().countFor(QStringLiteral("getScribeDetails")), 1);
    }

    void noScribesLeaveAnEmptyPager() {
        SignupFixture f;
        // A 500 on the scribe list leaves the page with no cards.
        f.server().setFault(QStringLiteral("getScribeDetails"), StandInFault::withStatus(500));
        f.push(QStringLiteral("pc_scribe_choosing_screen"));
        auto* page = qobject_cast<PcScribeChoosingScreen*>(f.page());
        QTRY_VERIFY(f.find<QWidget>(QStringLiteral("scribeChoosingTitleLabel"))->isVisible());
        QCOMPARE(page->pageCount(), 0);
        QVERIFY(!f.find<QPushButton>(QStringLiteral("previousPageButton"))->isEnabled());
        auto* next = f.find<QPushButton>(QStringLiteral("nextPageButton"));
        // With zero pages, next is still enabled but clicking it stays on page 0.
        QVERIFY(next->isEnabled());
        click(next);
        QCOMPARE(page->currentPage(), 0);
        QVERIFY(!f.find<QPushButton>(QStringLiteral("proceedButton"))->isEnabled());
        clickNamed(f, QStringLiteral("goBackButton"));
        QTRY_COMPARE(f.route(), QStringLiteral("/landing_screen"));
    }

    void aPictureNameIsOnePathSegment_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("https://pictures.test:8443");
        QTest::newRow("a plain name") << "a.png" << base + "/devaudofiles/profile/a.png";
        // The name is percent-encoded as one segment under the profile host's path, so "/" becomes
        // %2F and the name cannot leave it. A space, "?" and "=" are encoded the same way.
        QTest::newRow("a name that climbs")
            << "../../secret x.png" << base + "/devaudofiles/profile/..%2F..%2Fsecret%20x.png";
        QTest::newRow("a name with a query") << "p.png?token=1" << base + "/devaudofiles/profile/p.png%3Ftoken%3D1";
        // A full https address is used unchanged. An http address or an empty name gives no URL.
        QTest::newRow("an https address as it is") << "https://cdn.test/p/a.png"
                                                   << "https://cdn.test/p/a.png";
        QTest::newRow("an http address is not fetched") << "http://cdn.test/a.png" << QString();
        QTest::newRow("no name") << "" << QString();
    }

    void aPictureNameIsOnePathSegment() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        BuildConfig config = BuildConfig::production();
        config.apiBaseUrl = QUrl(QStringLiteral("https://api.test"));
        config.profileImageHost = QUrl(QStringLiteral("https://pictures.test:8443/"));
        BuildConfig::setForTests(config);
        const std::optional<QUrl> url = PcScribeChoosingScreen::pictureUrl(name);
        // The config is reset before comparing, so a failed comparison cannot leave the test
        // config installed for later tests.
        BuildConfig::resetForTests();
        // No URL compares as an empty string.
        QCOMPARE(url ? url->toString(QUrl::FullyEncoded) : QString(), expected);
    }

    void theWeeklyScheduleShowsMondayFirst() {
        SignupFixture f;
        f.push(QStringLiteral("pc_scribe_details_getting_screen"));
        auto* page = qobject_cast<PcScribeDetailsGettingScreen*>(f.page());
        QVERIFY(page);
        // Chips are clicked in the order Friday, Monday, Wednesday.
        for (const char* day : {"Friday", "Monday", "Wednesday"})
            clickNamed(f, QStringLiteral("weekdayChip") + QLatin1String(day));
        QStringList shown;
        for (const DayScheduleModel& row : page->shownSchedule())
            shown << row.day;
        // The shown schedule is sorted Monday first, whatever the click order.
        QCOMPARE(shown, (QStringList{QStringLiteral("Monday"), QStringLiteral("Wednesday"), QStringLiteral("Friday")}));
        QWidget* monday = f.find<QWidget>(QStringLiteral("scheduleRowMonday"));
        QVERIFY(monday);
        // A new day starts at 9:00 AM and ends at 5:00 PM.
        QCOMPARE(monday->findChild<QPushButton*>(QStringLiteral("startTimeButton"))->text(),
                 QStringLiteral("09 : 00 AM  🕒"));
        QCOMPARE(monday->findChild<QPushButton*>(QStringLiteral("endTimeButton"))->text(),
                 QStringLiteral("05 : 00 PM  🕒"));

        // The time picker: 14:30 is taken; a cancelled one changes nothing.
        bool pressOk = true;
        // The test double stands in for the dialog. It sets any time editor to 14:30 and then
        // presses OK or Cancel. It captures pressOk by reference, so the change below applies to
        // the next dialog.
        ContextExtension::setDialogDoubleForTests([&pressOk](const DialogRequest& request) {
            if (auto* edit = qobject_cast<QTimeEdit*>(request.content))
                edit->setTime(QTime(14, 30));
            if (pressOk)
                request.pressOk();
            else
                request.pressCancel();
        });
        click(monday->findChild<QPushButton*>(QStringLiteral("startTimeButton")));
        QTRY_COMPARE(f.find<QWidget>(QStringLiteral("scheduleRowMonday"))
                         ->findChild<QPushButton*>(QStringLiteral("startTimeButton"))
                         ->text(),
                     QStringLiteral("02 : 30 PM  🕒"));
        pressOk = false;
        // With pressOk false the double presses Cancel, so the end time must not change.
        click(f.find<QWidget>(QStringLiteral("scheduleRowMonday"))
                  ->findChild<QPushButton*>(QStringLiteral("endTimeButton")));
        QTest::qWait(20);
        // schedule() keeps the click order Friday, Monday, Wednesday, so at(1) is Monday.
        QCOMPARE(page->schedule().at(1).end, QTime(17, 0));
        QCOMPARE(page->schedule().at(1).start, QTime(14, 30));

        // Off and on again starts the day afresh.
        clickNamed(f, QStringLiteral("weekdayChipMonday"));
        // Turning the day off removes its row.
        QVERIFY(!f.find<QWidget>(QStringLiteral("scheduleRowMonday")));
        clickNamed(f, QStringLiteral("weekdayChipMonday"));
        // A day turned on again is appended with the default times, so it is last and starts at
        // 9:00.
        QCOMPARE(page->schedule().last().start, QTime(9, 0));
        QVERIFY(f.find<QPushButton>(QStringLiteral("weekdayChipMonday"))->property("selected").toBool());
    }

    void ehrFieldsSayWhatIsWrong_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // A link needs a scheme, and a link with a fragment is refused as well.
        QTest::newRow("a bare host name") << "link"
                                          << "ehr.example.org"
                                          << "Please provide valid URL format";
        QTest::newRow("a link with a fragment") << "link"
                                                << "https://ehr.example.org/#a"
                                                << "Please provide valid URL format";
        QTest::newRow("an https link") << "link"
                                       << "https://ehr.example.org" << QString();
        // A name is refused for a double space, a digit or a hyphen. One word is accepted.
        QTest::newRow("two blanks in a name") << "name"
                                              << "Ann  Lee"
                                              << "Invalid Format";
        QTest::newRow("a digit in a name") << "name"
                                           << "Ann 2"
                                           << "Invalid Format";
        QTest::newRow("a hyphen in a name") << "name"
                                            << "Ann-Lee"
                                            << "Invalid Format";
        QTest::newRow("one word") << "name"
                                  << "Ann" << QString();
        QTest::newRow("an address without a domain") << "email"
                                                     << "it@hospital"
                                                     << "Invalid format";
        QTest::newRow("an address") << "email"
                                    << "it.person@hospital.org" << QString();
    }

    void ehrFieldsSayWhatIsWrong() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The validator is chosen by the field's name, and any other name falls to the e-mail
        // validator. Each validator returns a message only when the text is wrong.
        const auto validator = field == QLatin1String("link")   ? &PcEhrInformationScreen::validateAccessLink
                               : field == QLatin1String("name") ? &PcEhrInformationScreen::validateFullName
                                                                : &PcEhrInformationScreen::validateEmail;
        // No message maps to an empty string, which matches the rows that expect QString().
        QCOMPARE(validator(text).value_or(QString()), message);
    }

    void completeSetupShowsEveryErrorAndGoesOn() {
        SignupFixture f;
        f.push(QStringLiteral("pc_ehr_information_screen"));
        QWidget* page = f.page();
        typeNamed(f, QStringLiteral("itPhoneLineEdit"), QStringLiteral("123456789012a"));
        // The phone field keeps eleven digits and drops the letter.
        QCOMPARE(f.lineEdit(QStringLiteral("itPhoneLineEdit"))->text(), QStringLiteral("12345678901"));
        typeNamed(f, QStringLiteral("itExtensionLineEdit"), QStringLiteral("12345"));
        // The extension field keeps four digits.
        QCOMPARE(f.lineEdit(QStringLiteral("itExtensionLineEdit"))->text(), QStringLiteral("1234"));
        // Both fields are then cleared, so every field is empty when the setup is completed.
        type(f.lineEdit(QStringLiteral("itPhoneLineEdit")), QString());
        type(f.lineEdit(QStringLiteral("itExtensionLineEdit")), QString());
        clickNamed(f, QStringLiteral("completeSetupButton"));
        const QStringList expected{
            QStringLiteral("Please select your EHR system"), QStringLiteral("Please provide the EHR access link"),
            QStringLiteral("IT contact name is required"),   QStringLiteral("Phone number is required"),
            QStringLiteral("Email address is required"),     QStringLiteral("Extension is required")};
        const QStringList names{QStringLiteral("ehrSystemErrorLabel"),  QStringLiteral("ehrLinkErrorLabel"),
                                QStringLiteral("itFullNameErrorLabel"), QStringLiteral("itPhoneErrorLabel"),
                                QStringLiteral("itEmailErrorLabel"),    QStringLiteral("itExtensionErrorLabel")};
        // Labels and messages are paired by index.
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(labelOf(page, names.at(i)), expected.at(i));
        // All six errors are shown, yet the route still moves on to the completion screen.
        QTRY_COMPARE(f.route(), QStringLiteral("pc_sign_up_complete_screen"));
    }

    void theHeadlineMovesOnWithEachTick() {
        SignupFixture f;
        TickSource::setManualForTests(true);
        f.push(QStringLiteral("pc_sign_up_complete_screen"));
        auto* page = qobject_cast<PcSignUpCompleteScreen*>(f.page());
        QVERIFY(page);
        // In manual mode the tick source is not running, so only tick() advances the headline.
        QVERIFY(!page->ticks()->isRunning());
        const QString title = QStringLiteral("headlineTitleLabel");
        QCOMPARE(labelOf(page, title), QStringLiteral("You're all set to revolutionize your workflow!"));
        page->ticks()->tick();
        QCOMPARE(labelOf(page, title), QStringLiteral("Congratulations! Your onboarding is complete!"));
        page->ticks()->tick();
        QCOMPARE(labelOf(page, title), QStringLiteral("Welcome to the future for medical documentation !"));
        // The third tick brings back the first headline, so three headlines take turns.
        page->ticks()->tick();
        QCOMPARE(labelOf(page, title), QStringLiteral("You're all set to revolutionize your workflow!"));
    }

    void inTheApplicationTheHeadlineTicksByItself() {
        SignupFixture f;
        f.push(QStringLiteral("pc_sign_up_complete_screen"));
        auto* page = qobject_cast<PcSignUpCompleteScreen*>(f.page());
        // Without manual mode the tick source is already running when the page opens.
        QVERIFY(page->ticks()->isRunning());
        QSignalSpy ticks(page->ticks(), &TickSource::ticked);
        // At least two ticks must arrive without any help from the test.
        QTRY_VERIFY(ticks.count() >= 2);
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed for
// the Q_OBJECT class defined here.
QTEST_MAIN(TestSignupScreens)
#include "test_signup_screens.moc"
