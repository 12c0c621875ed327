/*
 * Drives the shared UI widgets as a user would and checks what they show, mostly through child
 * widgets found by object names built from the field name plus a suffix, such as
 * "emailErrorLabel". Each slot builds its widget under an AppFixture, sends clicks, key presses or
 * enter and leave events, and then reads labels, echo modes, callbacks, timers, geometry or
 * rendered pixels. Timing-dependent checks poll with QTRY or short waits. The list-animation slots
 * compute the staggered intervals directly and then watch a running list. The particle slots check
 * that dots are created on show and move only while invisible.
 */
#include "app_fixture.h"
#include "rendered_look.h"
#include "run_task.h"

#include "Services/build_config.h"
#include "Utils/delays.h"
#include "Utils/animations/list_view_animations.h"
#include "Utils/app_validators.h"
#include "Utils/check_box_selector.h"
#include "Utils/context_extension.h"
#include "Utils/country_drop_down_widget.h"
#include "Utils/custom_cursor_animator_widget.h"
#include "Utils/decorated_text_field.h"
#include "Utils/expiry_timer.h"
#include "Utils/gradient_button.h"
#include "Utils/otp_verify.h"
#include "Utils/paint/custom_tooltip_container.h"
#include "Utils/particle_screen.h"
#include "Utils/pc_widgets.h"
#include "Utils/pop_up_menu_widget.h"
#include "Utils/sign_up_pc_field.h"
#include "Utils/spinning_icon.h"
#include "Utils/theme_follower.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>

using namespace std::chrono_literals;
using test_support::runTask;

namespace {

// Returns the error label's text only while the label would be visible inside the field, and an
// empty string when it is hidden or absent, so "no error" compares equal to QString(). isVisibleTo
// also works for fields that are never shown, as in the form test.
QString errorOf(QWidget* field, const QString& name) {
    auto* label = field->findChild<QLabel*>(name);
    return label && label->isVisibleTo(field) ? label->text() : QString();
}

// Focuses the edit first, then sends each character as its own key press, so validation runs after
// every keystroke. keyClicks inserts at the cursor, so the new text is appended after what is
// already there.
void typeInto(QWidget* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// Sends a synthetic enter event at local point (5, 5), or a plain leave event, straight to the
// widget without moving the real cursor.
void hover(QWidget* widget, bool inside) {
    if (inside) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

// An empty validator means the field never shows an error, as the note field in the form test
// shows.
DecoratedTextFieldOptions fieldOptions(const QString& name, const QString& label, FieldValidator validator = {}) {
    DecoratedTextFieldOptions options;
    options.name = name;
    options.label = label;
    options.validator = std::move(validator);
    return options;
}

// Counts only active QTimer objects that are children of owner; a timer with any other parent is
// not seen.
int activeTimers(QObject* owner) {
    int active = 0;
    for (QTimer* timer : owner->findChildren<QTimer*>())
        active += timer->isActive() ? 1 : 0;
    return active;
}

} // namespace

class TestKitWidgets : public QObject {
    Q_OBJECT

private slots:
    void passwordFieldRevealsOnTheEye() {
        test_support::AppFixture fixture;
        DecoratedTextFieldOptions options;
        options.name = QStringLiteral("password");
        options.label = QStringLiteral("Password");
        options.isPassword = true;
        DecoratedTextField field(options);
        field.show();
        // Part names come from options.name: "password" gives "passwordLineEdit" and
        // "passwordRevealButton".
        QLineEdit* edit = field.findChild<QLineEdit*>(QStringLiteral("passwordLineEdit"));
        auto* eye = field.findChild<QToolButton*>(QStringLiteral("passwordRevealButton"));
        QVERIFY(edit && eye);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QVERIFY(field.isRevealed());
        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);

        // Without the flag the text is never hidden and there is no eye.
        DecoratedTextField plain(fieldOptions(QStringLiteral("email"), QStringLiteral("Email ID")));
        QCOMPARE(plain.findChild<QLineEdit*>(QStringLiteral("emailLineEdit"))->echoMode(), QLineEdit::Normal);
        QVERIFY(!plain.findChild<QToolButton*>(QStringLiteral("emailRevealButton")));
    }

    void errorsAppearAfterTheFirstEditAndFollowChanges() {
        test_support::AppFixture fixture;
        QStringList changes;
        QStringList submitted;
        DecoratedTextFieldOptions options;
        options.name = QStringLiteral("email");
        options.label = QStringLiteral("Email ID");
        options.validator = &Validators::validateEmailTextField;
        options.onChanged = [&changes](const QString& text) { changes << text; };
        options.onSubmitted = [&submitted](const QString& text) { submitted << text; };
        DecoratedTextField field(options);
        field.show();
        QLineEdit* edit = field.lineEdit();
        QCOMPARE(field.findChild<QLabel*>(QStringLiteral("emailTitleLabel"))->text(), QStringLiteral("Email ID"));

        // A program filling the field is not an interaction.
        field.setText(QStringLiteral("bad"));
        // Text set before any typing is not checked, so the invalid "bad" shows no error.
        QCOMPARE(errorOf(&field, QStringLiteral("emailErrorLabel")), QString());

        // Cleared first so that the typed "a" is the whole text.
        field.setText(QString());
        typeInto(edit, QStringLiteral("a"));
        QCOMPARE(errorOf(&field, QStringLiteral("emailErrorLabel")),
                 QStringLiteral("Please enter a valid email address"));
        QVERIFY(edit->property("error").toBool());
        typeInto(edit, QStringLiteral("@b.co"));
        QCOMPARE(errorOf(&field, QStringLiteral("emailErrorLabel")),
                 QStringLiteral("Login ID must contain 8 characters"));
        typeInto(edit, QStringLiteral("mx"));
        QCOMPARE(errorOf(&field, QStringLiteral("emailErrorLabel")), QString());
        QVERIFY(!edit->property("error").toBool());
        // After the first edit, program changes are checked too.
        field.setText(QString());
        QCOMPARE(errorOf(&field, QStringLiteral("emailErrorLabel")), QStringLiteral("Login ID cannot be empty"));

        field.setText(QStringLiteral("ab@c.com"));
        // Return hands the current text to onSubmitted. The last onChanged call is expected to
        // carry the programmatically set text as well.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(submitted, QStringList{QStringLiteral("ab@c.com")});
        QCOMPARE(changes.last(), QStringLiteral("ab@c.com"));
    }

    void formSubmitsOnlyWhenEveryValidatorPasses() {
        test_support::AppFixture fixture;
        DecoratedTextField email(
            fieldOptions(QStringLiteral("email"), QStringLiteral("Email ID"), &Validators::validateEmailTextField));
        DecoratedTextField password(
            fieldOptions(QStringLiteral("password"), QStringLiteral("Password"), &Validators::basicPasswordValidation));
        DecoratedTextField note(fieldOptions(QStringLiteral("note"), QStringLiteral("Note")));
        FormState form;
        form.add(&email, &email);
        form.add(&password, &password);
        form.add(&note, &note);

        email.setText(QStringLiteral("ab@c.com"));
        // The password is still empty, so validate() fails and shows the password error even
        // though that field was never edited.
        QVERIFY(!form.validate());
        // Submitting shows every failing field's error, edited or not.
        QCOMPARE(errorOf(&password, QStringLiteral("passwordErrorLabel")), QStringLiteral("Password can't be empty"));
        QCOMPARE(errorOf(&email, QStringLiteral("emailErrorLabel")), QString());
        QCOMPARE(errorOf(&note, QStringLiteral("noteErrorLabel")), QString()); // no validator, no error

        password.setText(QStringLiteral("secret12"));
        QVERIFY(form.validate());
        QCOMPARE(errorOf(&password, QStringLiteral("passwordErrorLabel")), QString());
    }

    void signUpFieldValidatesOnInteraction() {
        test_support::AppFixture fixture;
        ThemeFollower follower(nullptr);
        // The box's left edge, halfway down: red while the field shows an error.
        const auto edgeIsRed = [](QWidget* box) {
            const QImage shown = test_support::shownImage(box);
            const QColor edge = shown.pixelColor(0, shown.height() / 2);
            return edge.red() > 200 && edge.green() < 100 && edge.blue() < 100;
        };
        SignUpPcFieldOptions options;
        options.name = QStringLiteral("doctorName");
        options.label = QStringLiteral("Doctor Name");
        options.validator = [](const QString& text) {
            return Validators::validateName(text, QStringLiteral("Doctor Name"));
        };
        SignUpPcField field(options);
        field.show();
        QVERIFY(!field.isLabelFloating());
        QCOMPARE(errorOf(&field, QStringLiteral("doctorNameErrorLabel")), QString());
        // A single letter floats the label and fails the two-letter minimum.
        typeInto(field.lineEdit(), QStringLiteral("D"));
        QVERIFY(field.isLabelFloating());
        QCOMPARE(errorOf(&field, QStringLiteral("doctorNameErrorLabel")),
                 QStringLiteral("Doctor Name must contain atleast 2 letters"));
        QVERIFY(edgeIsRed(field.findChild<QWidget*>(QStringLiteral("doctorNameBox"))));
        // "Dr_" has enough letters, but the underscore makes the name invalid.
        typeInto(field.lineEdit(), QStringLiteral("r_"));
        QCOMPARE(errorOf(&field, QStringLiteral("doctorNameErrorLabel")), QStringLiteral("Enter a valid Doctor Name"));
        // Backspace leaves "Dr", which passes, so both the error and the red edge go.
        field.lineEdit()->backspace();
        QCOMPARE(errorOf(&field, QStringLiteral("doctorNameErrorLabel")), QString());
        QVERIFY(!edgeIsRed(field.findChild<QWidget*>(QStringLiteral("doctorNameBox"))));

        SignUpPcFieldOptions secretOptions;
        secretOptions.name = QStringLiteral("pw");
        secretOptions.isPassword = true;
        SignUpPcField secret(secretOptions);
        // A password sign-up field hides its text from the start.
        QCOMPARE(secret.lineEdit()->echoMode(), QLineEdit::Password);
    }

    void otpEntryTakesFiveDigitsOnly() {
        test_support::AppFixture fixture;
        QStringList verified;
        // true selects the mobile OTP texts; the false instance further down selects the email
        // ones.
        OTPVerify otp(true, [&verified](const QString& code) { verified << code; }, {});
        otp.show();
        QCOMPARE(otp.findChild<QLabel*>(QStringLiteral("otpHeadingLabel"))->text(), QStringLiteral("Enter Mobile OTP"));
        QCOMPARE(otp.findChild<QLabel*>(QStringLiteral("otpFieldLabel"))->text(), QStringLiteral("Mobile OTP"));
        QLineEdit* code = otp.codeEdit();
        auto* verify = otp.findChild<QPushButton*>(QStringLiteral("otpVerifyButton"));

        // Only digits are kept: "12a3x4" becomes "1234", and the counter reads 4 of 5.
        typeInto(code, QStringLiteral("12a3x4"));
        QCOMPARE(code->text(), QStringLiteral("1234")); // letters refused
        QCOMPARE(errorOf(&otp, QStringLiteral("otpErrorLabel")), QStringLiteral("Enter valid OTP !"));
        QCOMPARE(otp.findChild<QLabel*>(QStringLiteral("otpCounterLabel"))->text(), QStringLiteral("4/5"));
        // With only four digits, the verify button does not call back.
        QTest::mouseClick(verify, Qt::LeftButton);
        QVERIFY(verified.isEmpty());

        // Only the 5 fits under the five-digit limit, so the 6 is dropped and the code is
        // complete.
        typeInto(code, QStringLiteral("56"));
        QCOMPARE(code->text(), QStringLiteral("12345")); // no sixth digit
        QCOMPARE(errorOf(&otp, QStringLiteral("otpErrorLabel")), QString());
        QTest::mouseClick(verify, Qt::LeftButton);
        QCOMPARE(verified, QStringList{QStringLiteral("12345")});

        // Clearing the code after an edit shows the empty-code message.
        code->clear();
        QCOMPARE(errorOf(&otp, QStringLiteral("otpErrorLabel")), QStringLiteral("OTP Needs to be filled"));
        OTPVerify email(false, {}, {});
        QCOMPARE(email.findChild<QLabel*>(QStringLiteral("otpHeadingLabel"))->text(),
                 QStringLiteral("Enter Email OTP"));
    }

    void countdownRunsOutAndRestartsWithOneTimer() {
        test_support::AppFixture fixture;
        auto* resend = new QPushButton(QStringLiteral("Resend"));
        resend->setObjectName(QStringLiteral("resendButton"));
        int resent = 0;
        // Counts down from 120 seconds. The resend button stays hidden until the count reaches
        // zero.
        ExpiryTimer timer(resend, 120, [&resent] { ++resent; });
        timer.show();
        auto* label = timer.findChild<QLabel*>(QStringLiteral("expiryTimerLabel"));
        // Before the first tick the label shows the full time with a leading space.
        QCOMPARE(label->text(), QStringLiteral(" 2:00"));
        QVERIFY(!resend->isVisible());

        QList<std::pair<int, QString>> shown;
        // Records each published second together with what is visible at that moment: the
        // countdown text, or "resend" once the button shows.
        connect(&timer, &ExpiryTimer::published, this, [&shown, label, resend](int seconds) {
            shown.append({seconds, resend->isVisible() ? QStringLiteral("resend") : label->text()});
        });
        // QTRY_COMPARE gives up after its default five seconds, so here all 120 ticks must be
        // published faster than one per real second.
        QTRY_COMPARE(timer.lastPublished(), 0);
        // Entry i holds 119 - i seconds: entry 54 is 65 (" 1:05") and entry 114 is 5 (" 0:05").
        QCOMPARE(shown.first(), (std::pair<int, QString>{119, QStringLiteral(" 1:59")}));
        QCOMPARE(shown.at(54), (std::pair<int, QString>{65, QStringLiteral(" 1:05")}));
        QCOMPARE(shown.at(114), (std::pair<int, QString>{5, QStringLiteral(" 0:05")}));
        QCOMPARE(shown.last(), (std::pair<int, QString>{0, QStringLiteral("resend")}));
        QVERIFY(resend->isVisible());
        QTRY_VERIFY(!timer.isTicking());

        // Two taps in quick succession: both count, and still only one timer ticks.
        shown.clear();
        QTest::mouseClick(resend, Qt::LeftButton);
        QTest::mouseClick(resend, Qt::LeftButton);
        QCOMPARE(resent, 2);
        // Both taps ran the callback, yet the restarts leave a single active timer among the
        // widget's children.
        QCOMPARE(activeTimers(&timer), 1);
        QTRY_VERIFY(shown.size() >= 3);
        QCOMPARE(activeTimers(&timer), 1);
        // The count starts again from 120, so the first ticks publish 119, 118 and 117.
        QCOMPARE(shown.at(0).first, 119);
        QCOMPARE(shown.at(1).first, 118);
        QCOMPARE(shown.at(2).first, 117);
        // The run-out element is not tappable while counting.
        QVERIFY(!resend->isVisible());
    }

    void formatTime_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("120") << 120 << "2:00";
        QTest::newRow("65") << 65 << "1:05";
        QTest::newRow("5") << 5 << "0:05";
        QTest::newRow("60") << 60 << "1:00";
    }

    void formatTime() {
        QFETCH(int, seconds);
        // formatTime's result has no leading space, unlike the " 2:00" the label showed.
        QTEST(ExpiryTimer::formatTime(seconds), "text");
    }

    void countryEntriesShowFlagsOrEmoji() {
        test_support::AppFixture fixture;
        QTemporaryDir flags;
        // Flag images are looked up in a w40 folder under the flag host. Only us.png exists there,
        // so only the first entry can show an image.
        QVERIFY(QDir(flags.path()).mkdir(QStringLiteral("w40")));
        QPixmap us(40, 20);
        us.fill(Qt::blue);
        QVERIFY(us.save(flags.filePath(QStringLiteral("w40/us.png")), "PNG"));
        BuildConfig config = BuildConfig::production();
        config.flagImageHost = QUrl::fromLocalFile(flags.path());
        // The flag host now points at the temporary folder, so lookups read local files.
        BuildConfig::setForTests(config);

        const QList<CountryEntry> countries{
            {QStringLiteral("US"), QStringLiteral("+1"), QStringLiteral("\U0001F1FA\U0001F1F8")},
            {QStringLiteral("DE"), QStringLiteral("+49"), QStringLiteral("\U0001F1E9\U0001F1EA")},
            {QStringLiteral("CA"), QStringLiteral("+1"), QStringLiteral("\U0001F1E8\U0001F1E6")},
            {QStringLiteral("../x"), QStringLiteral("+9"), QStringLiteral("?")}};
        QStringList picked;
        CountryDropDownWidget dropDown([&picked](const QString& dial) { picked << dial; }, countries,
                                       QStringLiteral("+1"));
        QComboBox* combo = dropDown.comboBox();
        QCOMPARE(combo->count(), 4);
        // Two entries carry "+1", and the first of them is selected.
        QCOMPARE(combo->currentIndex(), 0); // the first entry carrying "+1"
        QCOMPARE(combo->placeholderText(), QStringLiteral("Country Code"));
        QTRY_COMPARE(dropDown.flagShownAt(0), QStringLiteral("image"));
        QCOMPARE(combo->itemText(0), QStringLiteral("+1"));
        // Gives the other flag lookups time to finish and fall back to emoji before they are
        // checked.
        QTest::qWait(50);
        QCOMPARE(dropDown.flagShownAt(1), QStringLiteral("emoji"));
        // An emoji entry shows the emoji, two spaces and the dial code, while an image entry shows
        // the dial code alone.
        QCOMPARE(combo->itemText(1), QStringLiteral("\U0001F1E9\U0001F1EA  +49"));
        // The entry whose code is "../x" also falls back to emoji.
        QCOMPARE(dropDown.flagShownAt(3), QStringLiteral("emoji"));

        // activated is emitted directly, as a user pick would emit it, and the callback receives
        // that entry's dial code.
        emit combo->activated(1);
        QCOMPARE(picked, QStringList{QStringLiteral("+49")});

        CountryDropDownWidget empty({}, countries, std::nullopt);
        // With no initial code, nothing is selected.
        QCOMPARE(empty.comboBox()->currentIndex(), -1);
    }

    void gradientButtonRunsItsActionOrNothing() {
        test_support::AppFixture fixture;
        int pressed = 0;
        GradientButton signIn(QStringLiteral("Sign In"), [&pressed] { ++pressed; });
        signIn.show();
        QCOMPARE(signIn.findChild<QLabel*>(QStringLiteral("gradientButtonLabel"))->text(), QStringLiteral("Sign In"));
        QTest::mouseClick(&signIn, Qt::LeftButton);
        QCOMPARE(pressed, 1);
        // An empty action disables the button, so the click runs nothing and the count stays at 1.
        GradientButton inert(QStringLiteral("Save"), {});
        inert.show();
        QVERIFY(!inert.isEnabled());
        QTest::mouseClick(&inert, Qt::LeftButton);
        QCOMPARE(pressed, 1);
    }

    // The text on a gradient button is drawn by a label inside it; a screen reader reads it off the button.
    void gradientButtonIsNamedByItsText() {
        test_support::AppFixture fixture;
        const auto spoken = [](QWidget* widget) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            return accessible ? accessible->text(QAccessible::Name) : QString();
        };
        GradientButton signIn(QStringLiteral("Sign In"), [] {});
        QCOMPARE(spoken(&signIn), QStringLiteral("Sign In"));

        GradientButton step(new QLabel(QStringLiteral("Send Verification PIN ")), [] {});
        // The accessible name is the label text with its trailing space trimmed.
        QCOMPARE(spoken(&step), QStringLiteral("Send Verification PIN"));
        // Changing the label updates both the visible text and the spoken name.
        step.setLabel(QStringLiteral("Update Pasword"));
        QCOMPARE(step.findChild<QLabel*>()->text(), QStringLiteral("Update Pasword"));
        QCOMPARE(spoken(&step), QStringLiteral("Update Pasword"));
    }

    void cardMenuHandsBackLowerCaseValues() {
        test_support::AppFixture fixture;
        // The value handed back is the title in lower case. Without a colour argument, the entry
        // gets the default colour compared on the next line.
        QCOMPARE(PopUpMenuWidget::popupMenu(QStringLiteral("Posted in EHR"), QIcon()).value,
                 QStringLiteral("posted in ehr"));
        QCOMPARE(PopUpMenuWidget::popupMenu(QStringLiteral("Read"), QIcon()).color, QColor::fromRgba(0xFF8E53FD));

        QStringList chosen;
        QWidget card;
        auto* menu = new PopUpMenuWidget(
            [&chosen](const QString& value) { chosen << value; },
            {PopUpMenuWidget::popupMenu(QStringLiteral("Read"), QIcon()),
             PopUpMenuWidget::popupMenu(QStringLiteral("Delete"), QIcon(), QColor::fromRgba(0xFFFC7349))},
            {}, &card);
        card.move(200, 200);
        card.show();
        QCOMPARE(menu->toolTip(), QStringLiteral("Options"));
        QTest::mouseClick(menu, Qt::LeftButton);
        QMenu* open = menu->openMenu();
        QVERIFY(open);
        // The menu opens at (-20, 30) from the button's top-left corner, in global coordinates.
        QCOMPARE(open->pos(), menu->mapToGlobal(QPoint(-20, 30)));
        QCOMPARE(open->actions().size(), 2);
        // Triggering the second action passes its lower-case value to the callback.
        open->actions().at(1)->trigger();
        QCOMPARE(chosen, QStringList{QStringLiteral("delete")});
    }

    void checkBoxSelectorKeepsTheOrderOfTicks() {
        QWidget window;
        window.resize(800, 600);
        test_support::AppFixture fixture(&window);
        window.show();
        auto* selector = new CheckBoxSelector({QStringLiteral("Subjective"), QStringLiteral("Objective"),
                                               QStringLiteral("Assessment"), QStringLiteral("Plan")});
        // The selector is shown in a content dialog, and its result is read after Continue.
        DialogHandle dialog = ContextExtension::showContentDialog(&window, selector);
        auto* next = selector->findChild<QPushButton*>(QStringLiteral("continueButton"));
        const QList<QCheckBox*> boxes = selector->findChildren<QCheckBox*>(QStringLiteral("optionCheckBox"));
        QCOMPARE(boxes.size(), 4);
        // Continue is enabled only while at least one box is ticked.
        QVERIFY(!next->isEnabled());

        boxes.at(2)->click();
        QVERIFY(next->isEnabled());
        boxes.at(2)->click();
        QVERIFY(selector->selection().isEmpty());
        QVERIFY(!next->isEnabled());

        // Ticks append and unticks remove. Ticking Plan, Subjective and Objective, then unticking
        // and re-ticking Subjective, gives Plan, Objective, Subjective.
        boxes.at(3)->click();
        boxes.at(0)->click();
        boxes.at(1)->click();
        boxes.at(0)->click();
        boxes.at(0)->click();
        QCOMPARE(selector->selection(),
                 (QStringList{QStringLiteral("Plan"), QStringLiteral("Objective"), QStringLiteral("Subjective")}));
        QTest::mouseClick(next, Qt::LeftButton);
        // runTask waits for the dialog's result; the selection comes back as a string list in tick
        // order.
        const auto result = runTask(dialog.result());
        QVERIFY(result.has_value());
        QCOMPARE(result->toStringList(),
                 (QStringList{QStringLiteral("Plan"), QStringLiteral("Objective"), QStringLiteral("Subjective")}));
    }

    void optionTileRunsItsActionOnATap() {
        test_support::AppFixture fixture;
        int taps = 0;
        std::unique_ptr<QWidget> tile(PcWidgets().newDesign(
            QStringLiteral("Record the visit"), QIcon(), [&taps] { ++taps; }, QStringLiteral("Capture Conversation"),
            400));
        tile->show();
        QCOMPARE(tile->findChild<QLabel*>(QStringLiteral("tileTitleLabel"))->text(),
                 QStringLiteral("Capture Conversation"));
        // A click on the description label, not only on the title, runs the action.
        QTest::mouseClick(tile->findChild<QLabel*>(QStringLiteral("tileDescriptionLabel")), Qt::LeftButton);
        QCOMPARE(taps, 1);
    }

    void hoverLiftsTheCardAndSettlesBack() {
        test_support::AppFixture fixture;
        // The second argument is the vertical offset applied while hovered: -2 lifts the card by
        // two pixels.
        CustomCursorAnimatorWidget card(new QLabel(QStringLiteral("Card")), -2);
        card.resize(200, 120);
        card.show();
        const int rest = card.card()->y();
        hover(&card, true);
        QVERIFY(card.isHovered());
        // The lift is animated, so the position is polled until it settles, and again on the way
        // back.
        QTRY_COMPARE(card.card()->y(), rest - 2);
        hover(&card, false);
        QTRY_COMPARE(card.card()->y(), rest);
    }

    void listIntervals_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("totalMs");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        // The expected figures fit a total of 600 + 150 × count ms, with card i running from 150 ×
        // i to 150 × i + 600 ms. For four cards the total is 1200 ms and the fourth card runs from
        // 450 to 1050 ms.
        QTest::newRow("4 cards: the fourth from 450 to 1050 ms of 1.2 s")
            << 4 << 3 << 1200 << 450.0 / 1200 << 1050.0 / 1200;
        QTest::newRow("4 cards: the first at once") << 4 << 0 << 1200 << 0.0 << 0.5;
        QTest::newRow("1 card: 750 ms, the card over its first 600") << 1 << 0 << 750 << 0.0 << 0.8;
    }

    void listIntervals() {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, totalMs);
        QFETCH(double, start);
        QFETCH(double, end);
        QCOMPARE(AnimatedListWidgetOptimized::totalDuration(count, 600ms, 150ms).count(), qint64(totalMs));
        // The interval is given as a fraction of the total duration, so the single card's 600 ms
        // out of 750 ends at 0.8.
        const EntryInterval interval = AnimatedListWidgetOptimized::intervalFor(index, count, 600ms, 150ms);
        QCOMPARE(interval.start, start);
        QCOMPARE(interval.end, end);
    }

    void listRestartsOnlyForAnotherList() {
        test_support::AppFixture fixture;
        Delays::setScale(0.05); // long enough to watch it run
        AnimatedListWidgetOptimized list;
        list.resize(300, 400);
        list.show();
        const auto build = [](const QString& text) -> QWidget* {
            auto* label = new QLabel(text);
            label->setFixedHeight(40);
            return label;
        };
        // The list is passed as a shared pointer. The steps below show that a new pointer restarts
        // the animation even when its contents are equal, while the same pointer does not.
        auto cards = std::make_shared<const QList<QString>>(QList<QString>{"a", "b", "c", "d"});
        list.setItems<QString>(cards, build, true);
        QVERIFY(list.isAnimating());
        QCOMPARE(list.entryCount(), 4);
        QTRY_VERIFY(list.progress() > 0.3);
        const double before = list.progress();
        // The same list object: rebuilt, not restarted.
        list.setItems<QString>(cards, build, true);
        // Passing the same pointer again rebuilds the entries without resetting, so progress does
        // not go back.
        QVERIFY(list.progress() >= before);
        QTRY_VERIFY(!list.isAnimating());
        QCOMPARE(list.progress(), 1.0);
        // Four labels of fixed height 40 give the 160-pixel hint.
        QCOMPARE(list.sizeHint().height(), 160);

        // Another list of the same items starts again.
        auto copy = std::make_shared<const QList<QString>>(*cards);
        // A new pointer to an equal list counts as another list and starts the animation again.
        list.setItems<QString>(copy, build, true);
        QVERIFY(list.isAnimating());
        QVERIFY(list.progress() < 0.5);

        // Without animate everything stands in place at once.
        list.setItems<QString>(std::make_shared<const QList<QString>>(*cards), build, false);
        // Without animation the last card sits at x 0 with no graphics effect.
        QVERIFY(!list.isAnimating());
        QCOMPARE(list.progress(), 1.0);
        QCOMPARE(list.entry(3)->x(), 0);
        QVERIFY(!list.entry(3)->graphicsEffect());

        // An empty list leaves no entries and a zero-height hint.
        list.setItems<QString>(std::make_shared<const QList<QString>>(), build, true);
        QCOMPARE(list.entryCount(), 0);
        QCOMPARE(list.sizeHint().height(), 0);
    }

    void spinningIconTurnsOnlyWhileShown() {
        test_support::AppFixture fixture;
        QWidget card;
        // The icon spins only while its parent is shown; creating it does not start it.
        auto* icon = new SpinningIcon(&card);
        QVERIFY(!icon->isSpinning());
        card.show();
        QVERIFY(icon->isSpinning());
        QTRY_VERIFY(icon->angle() > 0.0);
        card.hide();
        QVERIFY(!icon->isSpinning());
    }

    void bubbleFillsBehindItsChild() {
        test_support::AppFixture fixture;
        auto* text = new QLabel(QStringLiteral("Follow-up visit template"));
        CustomToolTipContainer bubble(text, Qt::white, QColor::fromRgba(0xFF8E53FD));
        bubble.resize(240, 60);
        QImage image(bubble.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Renders into an image cleared to transparent, so pixels the bubble does not paint keep
        // alpha 0.
        bubble.render(&image, {}, {}, QWidget::RenderFlags());
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0); // the rounded corner stays clear
        // (120, 2) lies near the top edge at mid-width, inside the fill.
        QCOMPARE(image.pixelColor(120, 2), QColor(Qt::white));
        QVERIFY(bubble.maximumWidth() <= 400);
        // The child sits 10 pixels in from the bubble's left edge.
        QCOMPARE(text->geometry().left(), 10);
    }

    void particlesFadeInAndMoveOnlyWhileInvisible() {
        test_support::AppFixture fixture;
        ParticleScreen screen(100);
        screen.resize(400, 300);
        // Particles are made when the screen is shown, not at construction.
        QVERIFY(screen.particles().empty());
        screen.show();
        const std::vector<ParticleScreen::Particle> first = screen.particles();
        QCOMPARE(first.size(), size_t(100));
        // Each particle starts invisible, with a size in [5, 13), a position as a fraction of the
        // screen in [0, 1) and a cycle of 1500 to 2500 ms.
        for (const auto& p : first) {
            QCOMPARE(p.opacity(), 0.0);
            QVERIFY(p.size >= 5.0 && p.size < 13.0);
            QVERIFY(p.x >= 0.0 && p.x < 1.0 && p.y >= 0.0 && p.y < 1.0);
            QVERIFY(p.durationMs >= 1500 && p.durationMs < 2500);
        }
        // Every dot starts within 2 s (scaled here to 2 ms).
        QTRY_VERIFY(std::all_of(screen.particles().begin(), screen.particles().end(),
                                [](const ParticleScreen::Particle& p) { return p.looping; }));

        // Watch dot 0: it moves only at the end of a cycle, while invisible, and keeps its size.
        const auto& dot = screen.particles().front();
        const double size = dot.size;
        QPointF place(dot.x, dot.y);
        int moves = 0;
        QElapsedTimer clock;
        clock.start();
        // Polls every millisecond for up to five seconds until two moves are seen. Each move must
        // happen at opacity 0, and the size must never change.
        while (moves < 2 && clock.elapsed() < 5000) {
            QTest::qWait(1);
            if (QPointF(dot.x, dot.y) != place) {
                QCOMPARE(dot.opacity(), 0.0);
                place = QPointF(dot.x, dot.y);
                ++moves;
            }
            QCOMPARE(dot.size, size);
        }
        QCOMPARE(moves, 2);
    }

    void particleScreenClosedEarlyStartsNothing() {
        test_support::AppFixture fixture;
        // Created on the heap so it can be deleted straight after show, while its delayed starts
        // are still pending.
        auto* screen = new ParticleScreen(100);
        screen->show();
        delete screen;
        // The delayed starts (due within 2 ms here) belonged to the screen and went with it.
        QTest::qWait(20);
    }
};

QTEST_MAIN(TestKitWidgets)
#include "test_kit_widgets.moc"
