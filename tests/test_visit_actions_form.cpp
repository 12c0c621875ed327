/*
 * Drives the new-appointment form on the home screen. fillSession fills LocalDatas with visit
 * types, three general templates and, when given, the provider's own templates and default id.
 * openForm then opens home and taps the add button. Helpers type into DecoratedTextField line
 * edits, pick combo entries with the activated signal, and find template chips by their
 * templateName property. The tests check validation messages, that an invalid form sends nothing,
 * what a save sends to addDirectVisitMobile and what home shows next, which template goes out for
 * each choice, filling from a picked patient, and the cancel dialog. Each form test calls
 * fillSession before openForm.
 */
#include "home_screens_fixture.h"

#include "Bloc/home_screen_pc/home_screen_scope.h"
#include "Models/template_model.h"
#include "Models/user_info.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/decorated_text_field.h"
#include "Utils/delays.h"
#include "Utils/navigator.h"
#include "Views/appointment_creation/appointment_creation_screen.h"
#include "Views/home/home_screen_pc.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using test_support::click;
using test_support::HomeScreensFixture;

namespace {

// The action the fixture's server records for each saved appointment.
const QString kCreate = QStringLiteral("addDirectVisitMobile");

// Sets only id and template_name. Every other field keeps its default.
TemplateModel templateOf(const QString& id, const QString& name) {
    TemplateModel t;
    t.id = id;
    t.template_name = name;
    return t;
}

// Inputs for fillSession. defaultId is the text "null", not an empty string, and with no own
// templates the third general chip is what goes out.
struct SessionTemplates {
    QList<TemplateModel> own;
    QString defaultId = QStringLiteral("null");
};

// The session the form reads when it opens: two visit types, the three general templates and, when
// given, the provider's own templates and default template.
void fillSession(const SessionTemplates& templates = {}) {
    // Every field is assigned outright, so each call replaces whatever an earlier call left in the
    // session.
    LocalDatas& session = getIt<LocalDatas>();
    session.patientTypes = {QStringLiteral("New Patient"), QStringLiteral("Follow-up")};
    session.generalTemplates = {templateOf(QStringLiteral("1"), QStringLiteral("Concised")),
                                templateOf(QStringLiteral("2"), QStringLiteral("Elaborated")),
                                templateOf(QStringLiteral("3"), QStringLiteral("Default"))};
    session.templates = templates.own;
    UserInfo provider;
    provider.defprompt_id = templates.defaultId;
    session.userInfo = provider;
}

// The home screen with its new-appointment form open, as the list pane's add button opens it.
AppointmentCreationScreen* openForm(HomeScreensFixture& f) {
    // Returns nullptr when home fails to open or no AppointmentCreationScreen is visible after the
    // tap, so callers can stop at QVERIFY(form). If several are visible, the first is used.
    if (!f.openHome())
        return nullptr;
    click(f.find<QToolButton>(QStringLiteral("addAppointmentButton")));
    const QList<QWidget*> shown = f.visible(QStringLiteral("AppointmentCreationScreen"));
    return shown.isEmpty() ? nullptr : qobject_cast<AppointmentCreationScreen*>(shown.first());
}

// Object names are the stem plus "TextField", for example "age" becomes "ageTextField".
DecoratedTextField* field(QWidget* form, const char* stem) {
    return form->findChild<DecoratedTextField*>(QLatin1StringView(stem) + QStringLiteral("TextField"));
}

// Clearing first makes the typed text replace the field's start value. keyClicks sends one key
// event per character, so the field's filter and validation run as they would for typing. That is
// why "Ann_!" keeps only what the field accepts.
void typeInto(DecoratedTextField* target, const QString& text) {
    target->lineEdit()->clear();
    target->lineEdit()->setFocus();
    QTest::keyClicks(target->lineEdit(), text);
}

// setCurrentIndex alone does not emit activated, which Qt sends only for user choices. Emitting it
// here makes the form's handler run as if a user had picked the entry.
void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Returns the first templateChip whose templateName property matches, or nullptr when none does.
QPushButton* chip(QWidget* form, const QString& name) {
    for (auto* button : form->findChildren<QPushButton*>(QStringLiteral("templateChip")))
        if (button->property("templateName").toString() == name)
            return button;
    return nullptr;
}

// The last JSON body sent to addDirectVisitMobile.
QJsonObject sentBody(HomeScreensFixture& f) {
    return f.services().lastBody(kCreate);
}

} // namespace

class TestVisitActionsForm : public QObject {
    Q_OBJECT

private slots:
    // Age 116 is the highest value accepted, and 117 is refused. "0116" is refused although its
    // value is below 117, so four characters fail on length alone. A reason of 225 characters
    // passes and 226 fails. One letter is too short for a name. "Ann_!" loses the refused
    // characters, and what remains has no message.
    void fieldMessages_data() {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        QTest::newRow("age 116 passes") << "age"
                                        << "116"
                                        << "";
        QTest::newRow("age 117 is too old") << "age"
                                            << "117"
                                            << "Enter valid Age";
        QTest::newRow("four digits below 117") << "age"
                                               << "0116"
                                               << "Enter valid Age";
        QTest::newRow("reason of 225 passes") << "reason" << QString(225, QLatin1Char('r')) << "";
        QTest::newRow("reason of 226 fails")
            << "reason" << QString(226, QLatin1Char('r')) << "Reason must be less than 225 characters";
        QTest::newRow("name of one letter") << "patientName"
                                            << "A"
                                            << "Patient Name must contain atleast 2 letters";
        QTest::newRow("name typed with refused characters keeps the rest") << "patientName"
                                                                           << "Ann_!"
                                                                           << "";
    }

    // The message must agree in two places: the field's errorText and the label named stem +
    // "ErrorLabel".
    void fieldMessages() {
        QFETCH(QString, stem);
        QFETCH(QString, text);
        QFETCH(QString, message);
        HomeScreensFixture f;
        fillSession();
        AppointmentCreationScreen* form = openForm(f);
        QVERIFY(form);
        DecoratedTextField* target = field(form, stem.toLatin1().constData());
        QVERIFY(target);
        typeInto(target, text);
        QCOMPARE(target->errorText().value_or(QString()), message);
        const auto* error = form->findChild<QLabel*>(stem + QStringLiteral("ErrorLabel"));
        QCOMPARE(error->text(), message);
    }

    // The rows show the rule order. Empty gives no message. A value that is not a whole number
    // gives "Enter Valid Age" before any size check. "12345" fails the size rule with "Enter valid
    // Age". The three characters of "007" pass despite the padding.
    void ageRuleOrder_data() {
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("not a whole number") << "4a"
                                            << "Enter Valid Age";
        QTest::newRow("large and long") << "12345"
                                        << "Enter valid Age";
        QTest::newRow("zero padded") << "007"
                                     << "";
    }

    void ageRuleOrder() {
        QFETCH(QString, age);
        QFETCH(QString, message);
        // validateAge is static and runs without a form. An empty result means no message and is
        // compared as "".
        QCOMPARE(AppointmentCreationScreen::validateAge(age).value_or(QString()), message);
    }

    // The form opens with a generated name, so the name is cleared to reach the required-name
    // message. Save must then neither reach the server nor show the loader.
    void invalidFormSendsNothing() {
        HomeScreensFixture f;
        fillSession();
        AppointmentCreationScreen* form = openForm(f);
        QVERIFY(form);
        field(form, "patientName")->lineEdit()->clear();
        click(form->findChild<QWidget*>(QStringLiteral("appointmentSaveButton")));
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("patientNameErrorLabel"))->text(),
                 QStringLiteral("Patient Name is required."));
        QCOMPARE(f.server().countFor(kCreate), 0);
        QVERIFY(!f.loaderShown());
    }

    // The form starts with a generated name whose tail is the clock's hour and minute without
    // padding, for example 10:30 gives "…1030". The body shows how the controls map: gender index
    // 2 gives "Unspecified", visit type index 1 gives "Follow-up", and the reason "chest pain"
    // goes out as "Chest pain". Age "0" is the start value, the date is ISO and the time is H:m.
    // The third general chip gives id "3" and "Default".
    void saveCreatesTheAppointmentAndHomeListsIt() {
        HomeScreensFixture f;
        fillSession();
        // A short day, so that the new card is on screen without scrolling.
        f.home().setAppointments(QJsonArray{StandInHome::sampleRow(QStringLiteral("101"), Clock::now().date())});
        AppointmentCreationScreen* form = openForm(f);
        QVERIFY(form);
        QCOMPARE(field(form, "patientName")->text(),
                 QStringLiteral("Patient 312%1%2").arg(Clock::now().time().hour()).arg(Clock::now().time().minute()));

        typeInto(field(form, "patientName"), QStringLiteral("Grace Hopper"));
        choose(form->findChild<QComboBox*>(QStringLiteral("genderComboBox")), 2);
        choose(form->findChild<QComboBox*>(QStringLiteral("visitTypeComboBox")), 1);
        typeInto(field(form, "reason"), QStringLiteral("chest pain"));
        // Five past nine on the day before.
        f.answerDialog = [](const DialogRequest& request) {
            if (request.content && request.content->objectName() == QLatin1String("appointmentTimePicker"))
                request.close(QTime(9, 5));
            else if (request.content && request.content->objectName() == QLatin1String("appointmentDatePicker"))
                request.close(Clock::now().date().addDays(-1));
        };
        // The date field shows MM/dd/yyyy and the time field shows the locale's short format,
        // while the body later carries ISO date and "9:5". The dialog handler is cleared
        // afterwards so that no later dialog is answered by it.
        click(field(form, "appointmentDate")->lineEdit());
        QTRY_COMPARE(field(form, "appointmentDate")->text(),
                     Clock::now().date().addDays(-1).toString(QStringLiteral("MM/dd/yyyy")));
        click(field(form, "appointmentTime")->lineEdit());
        QTRY_COMPARE(field(form, "appointmentTime")->text(), QLocale().toString(QTime(9, 5), QLocale::ShortFormat));
        f.answerDialog = {};

        click(form->findChild<QWidget*>(QStringLiteral("appointmentSaveButton")));
        QTRY_COMPARE(f.server().countFor(kCreate), 1);
        const QJsonObject body = sentBody(f);
        QCOMPARE(body.value("PatientName").toString(), QStringLiteral("Grace Hopper"));
        QCOMPARE(body.value("genderTxt").toString(), QStringLiteral("Unspecified"));
        QCOMPARE(body.value("age").toString(), QStringLiteral("0"));
        QCOMPARE(body.value("ApptReason").toString(), QStringLiteral("Chest pain"));
        QCOMPARE(body.value("ApptDate").toString(), Clock::now().date().addDays(-1).toString(Qt::ISODate));
        QCOMPARE(body.value("ApptTime").toString(), QStringLiteral("9:5"));
        QCOMPARE(body.value("AppointmentType").toString(), QStringLiteral("Follow-up"));
        QCOMPARE(body.value("ApptTemplateId").toString(), QStringLiteral("3"));
        QCOMPARE(body.value("ApptTemplateTxt").toString(), QStringLiteral("Default"));

        // A fresh home screen in place of the form, and the banner over it.
        QTRY_VERIFY(f.homeScreen() && f.visible(QStringLiteral("AppointmentCreationScreen")).isEmpty());
        QTRY_COMPARE(f.bannerTexts(), QStringList{QStringLiteral("Grace Hopper appointment created !")});
        QTRY_VERIFY(!f.loaderShown());
        QVERIFY(!f.navigator().canPop());
    }

    // Return in the name field saves like the save button. A new appointment dated today joins the
    // visible cards without reopening home, and an untouched reason goes out as JSON null.
    void todaysNewAppointmentJoinsTheList() {
        HomeScreensFixture f;
        fillSession();
        f.home().setAppointments(QJsonArray{StandInHome::sampleRow(QStringLiteral("101"), Clock::now().date())});
        AppointmentCreationScreen* form = openForm(f);
        QVERIFY(form);
        QCOMPARE(f.cardNames(), QStringList{QStringLiteral("Sample Patient")});
        typeInto(field(form, "patientName"), QStringLiteral("Ada Lovelace"));
        QTest::keyClick(field(form, "patientName")->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(f.cardNames().size(), 2);
        QVERIFY(f.cardNames().contains(QStringLiteral("Ada Lovelace")));
        QCOMPARE(sentBody(f).value("ApptReason"), QJsonValue(QJsonValue::Null));
    }

    // HTTP 500 still closes the form and brings back home, but without the created banner. The
    // request is made once.
    void refusedAppointmentOpensHomeWithoutBanner() {
        HomeScreensFixture f;
        fillSession();
        AppointmentCreationScreen* form = openForm(f);
        QVERIFY(form);
        f.server().setFault(kCreate, StandInFault::withStatus(500));
        click(form->findChild<QWidget*>(QStringLiteral("appointmentSaveButton")));
        QTRY_VERIFY(f.homeScreen() && f.visible(QStringLiteral("AppointmentCreationScreen")).isEmpty());
        QTRY_VERIFY(!f.loaderShown());
        QCOMPARE(f.server().countFor(kCreate), 1);
        QVERIFY(f.bannerTexts().isEmpty());
    }

    // At the start the third general chip is selected. Tapping another chip selects it. Tapping
    // the selected chip keeps it when there are no own templates, and clears it when there are,
    // after which the provider's default goes out (51, "Short"). A default id that matches no own
    // template sends "128", "Default Template". Picking a custom template clears the chips and
    // sends that template.
    void templateChoice_data() {
        QTest::addColumn<bool>("ownTemplates");
        QTest::addColumn<QString>("defaultId");
        QTest::addColumn<QString>("tap");     // a chip's name, or "custom:<name>"
        QTest::addColumn<QString>("chipped"); // the chip left selected, empty for none
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");

        QTest::newRow("third chip at the start") << false << "null"
                                                 << ""
                                                 << "Default"
                                                 << "3"
                                                 << "Default";
        QTest::newRow("another chip") << false << "null"
                                      << "Concised"
                                      << "Concised"
                                      << "1"
                                      << "Concised";
        QTest::newRow("selected chip stays without own templates") << false << "null"
                                                                   << "Default"
                                                                   << "Default"
                                                                   << "3"
                                                                   << "Default";
        QTest::newRow("selected chip goes with own templates: the provider's default") << true << "51"
                                                                                       << "Default"
                                                                                       << ""
                                                                                       << "51"
                                                                                       << "Short";
        QTest::newRow("no chip and no matching default") << true << "999"
                                                         << "Default"
                                                         << ""
                                                         << "128"
                                                         << "Default Template";
        QTest::newRow("a custom template") << true << "51"
                                           << "custom:My SOAP"
                                           << ""
                                           << "50"
                                           << "My SOAP";
    }

    // The custom combo exists only when the session has own templates.
    void templateChoice() {
        QFETCH(bool, ownTemplates);
        QFETCH(QString, defaultId);
        QFETCH(QString, tap);
        QFETCH(QString, chipped);
        QFETCH(QString, id);
        QFETCH(QString, name);
        HomeScreensFixture f;
        SessionTemplates templates;
        if (ownTemplates)
            templates.own = {templateOf(QStringLiteral("50"), QStringLiteral("My SOAP")),
                             templateOf(QStringLiteral("51"), QStringLiteral("Short"))};
        templates.defaultId = defaultId;
        fillSession(templates);
        AppointmentCreationScreen* form = openForm(f);
        QVERIFY(form);
        QCOMPARE(form->findChild<QComboBox*>(QStringLiteral("customTemplateComboBox")) != nullptr, ownTemplates);

        if (tap.startsWith(QLatin1String("custom:"))) {
            auto* box = form->findChild<QComboBox*>(QStringLiteral("customTemplateComboBox"));
            // mid(7) drops the seven characters of "custom:" to leave the template's name.
            choose(box, box->findText(tap.mid(7)));
        } else if (!tap.isEmpty()) {
            click(chip(form, tap));
        }
        // Each general chip must be checked exactly when it is the expected one. An empty chipped
        // means all three are unchecked.
        for (const QString& general :
             {QStringLiteral("Concised"), QStringLiteral("Elaborated"), QStringLiteral("Default")})
            QCOMPARE(chip(form, general)->isChecked(), general == chipped);

        click(form->findChild<QWidget*>(QStringLiteral("appointmentSaveButton")));
        QTRY_COMPARE(f.server().countFor(kCreate), 1);
        QCOMPARE(sentBody(f).value("ApptTemplateId").toString(), id);
        QCOMPARE(sentBody(f).value("ApptTemplateTxt").toString(), name);
    }

    // Text with no match shows noPatientOptionsLabel. "sophia" gives one option. Activating it
    // fills the name, age 42 and gender Female, sets the visit type to "Established Patient" and
    // hides the list. Save then sends those values.
    void pickedPatientFillsTheForm() {
        HomeScreensFixture f;
        fillSession();
        AppointmentCreationScreen* form = openForm(f);
        QVERIFY(form);
        typeInto(field(form, "patientName"), QStringLiteral("zzz"));
        QTRY_VERIFY(form->findChild<QLabel*>(QStringLiteral("noPatientOptionsLabel"))->isVisible());

        typeInto(field(form, "patientName"), QStringLiteral("sophia"));
        auto* options = form->findChild<QListWidget*>(QStringLiteral("patientOptionsList"));
        QTRY_VERIFY(options->isVisible() && options->count() == 1);
        QCOMPARE(options->item(0)->text(), QStringLiteral("Sophia Davis"));
        // Emitting itemActivated directly acts as the user choosing the option.
        emit options->itemActivated(options->item(0));

        QTRY_COMPARE(form->findChild<QComboBox*>(QStringLiteral("visitTypeComboBox"))->currentText(),
                     QStringLiteral("Established Patient"));
        QVERIFY(!options->isVisible());
        QCOMPARE(field(form, "patientName")->text(), QStringLiteral("Sophia Davis"));
        QCOMPARE(field(form, "age")->text(), QStringLiteral("42"));
        QCOMPARE(form->findChild<QComboBox*>(QStringLiteral("genderComboBox"))->currentText(),
                 QStringLiteral("Female"));

        click(form->findChild<QWidget*>(QStringLiteral("appointmentSaveButton")));
        QTRY_COMPARE(f.server().countFor(kCreate), 1);
        QCOMPARE(sentBody(f).value("AppointmentType").toString(), QStringLiteral("Established Patient"));
        QCOMPARE(sentBody(f).value("genderTxt").toString(), QStringLiteral("Female"));
        QCOMPARE(sentBody(f).value("age").toString(), QStringLiteral("42"));
    }

    void cancelReturnsToTheVisitArea_data() {
        QTest::addColumn<bool>("goBack");
        QTest::newRow("yes, go back") << true;
        QTest::newRow("no, stay") << false;
    }

    // The dialog's title and button texts are checked inside the handler, which presses one of the
    // buttons. "Yes" closes the form, shows visitPartPlaceholder once and leaves the selection
    // controller's state empty. "No" keeps the form. Nothing is sent either way.
    void cancelReturnsToTheVisitArea() {
        QFETCH(bool, goBack);
        HomeScreensFixture f;
        fillSession();
        AppointmentCreationScreen* form = openForm(f);
        QVERIFY(form);
        f.answerDialog = [goBack](const DialogRequest& request) {
            QCOMPARE(request.title, QStringLiteral("Are you sure you want to go back?\n Any unsaved data may be lost"));
            QCOMPARE(request.okText, QStringLiteral("Yes, go back"));
            QCOMPARE(request.cancelText, QStringLiteral("No, stay"));
            if (goBack)
                request.pressOk();
            else
                request.pressCancel();
        };
        click(form->findChild<QWidget*>(QStringLiteral("appointmentCancelButton")));
        QTRY_COMPARE(f.dialogs.size(), 1);
        if (goBack) {
            QTRY_VERIFY(f.visible(QStringLiteral("AppointmentCreationScreen")).isEmpty());
            QCOMPARE(f.visible(QStringLiteral("visitPartPlaceholder")).size(), 1);
            QVERIFY(!f.scope().selection->state());
        } else {
            // Lets any queued closing run before checking that the form is still shown.
            QCoreApplication::processEvents();
            QCOMPARE(f.visible(QStringLiteral("AppointmentCreationScreen")).size(), 1);
        }
        QCOMPARE(f.server().countFor(kCreate), 0);
    }
};

QTEST_MAIN(TestVisitActionsForm)
#include "test_visit_actions_form.moc"
