/*
 * Tests the patient form shown beside a recording, PcPatientScreen, which VisitForm builds with
 * its tab, start-visit and appointment controllers, and the add-patient page that the /add_patient
 * route builds. setTemplates fills the session, and recordings are files written into the
 * protocol's temporary folder. The beside form stays hidden until a ShowAppointment event with a
 * recording path reaches PcAppointmentBloc. A save either queues an UploadAudioModel in
 * HiveServices, when offline or refused, or registers through addUnknownAppAudioContent and
 * uploads through addHSeekerAppAudioContent. The tests cover start values, validation, logging,
 * template chips, back dialogs, patient search, the time as sent and the file-size text.
 */
#include "home_screens_fixture.h"
#include "kit_fakes.h"
#include "run_task.h"
#include "stand_in_upload_actions.h"

#include "Bloc/add_appointment/add_appointment_bloc.h"
#include "Bloc/home_screen_pc/home_screen_pc_bloc.h"
#include "Bloc/home_screen_pc/pc_appointment_bloc.h"
#include "Bloc/home_screen_pc/pc_start_visit_bloc.h"
#include "Models/appointment_details.h"
#include "Services/file_picker_services.h"
#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"
#include "Utils/navigator.h"
#include "Utils/network_connection_checker.h"
#include "Views/patient_forms/add_patient_form.h"
#include "Views/patient_forms/pc_patient_screen.h"
#include "routes.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include <memory>

using test_support::click;
using test_support::HomeScreensFixture;

namespace {

// Only id and template_name are set. Every other field keeps its default.
TemplateModel templateOf(const QString& id, const QString& name) {
    TemplateModel model;
    model.id = id;
    model.template_name = name;
    return model;
}

// The general templates every test has, the third one selected at the start; the provider's own only
// where a test gives them.
void setTemplates(const QList<TemplateModel>& custom = {}, const QString& defaultId = QStringLiteral("null")) {
    // Each call replaces the session's templates, types and user info. The general ids 11, 12 and
    // 13 are what uploads carry, for example "13" and "Psych" for the third chip.
    LocalDatas& session = getIt<LocalDatas>();
    session.generalTemplates = {templateOf(QStringLiteral("11"), QStringLiteral("SOAP")),
                                templateOf(QStringLiteral("12"), QStringLiteral("Brief")),
                                templateOf(QStringLiteral("13"), QStringLiteral("Psych"))};
    session.templates = custom;
    session.patientTypes = {QStringLiteral("New Patient"), QStringLiteral("Established Patient")};
    UserInfo info;
    info.defprompt_id = defaultId;
    session.userInfo = info;
}

// Writes 4096 bytes of 'a', not real audio, which is enough for a file that exists and has a size.
// qFatal ends the whole run when the folder cannot be written.
QString writeRecording(const QString& folder, const QString& name = QStringLiteral("visit.m4a")) {
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the sample recording");
    file.write(QByteArray(4096, 'a'));
    return path;
}

// Object names are the stem plus "LineEdit".
QLineEdit* lineOf(QWidget* root, const QString& stem) {
    return root->findChild<QLineEdit*>(stem + QStringLiteral("LineEdit"));
}

// A label that is missing or hidden counts as no message, so a stale hidden text is never
// compared.
QString errorOf(QWidget* root, const QString& stem) {
    auto* label = root->findChild<QLabel*>(stem + QStringLiteral("ErrorLabel"));
    return label && label->isVisible() ? label->text() : QString();
}

// Replaces a field's text as a user would: everything selected, then typed over.
void typeInto(QLineEdit* line, const QString& text) {
    // Clearing through select-all and Backspace sends key events, unlike setting the text, so
    // handlers that react to typing see both the deletion and the new text.
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

// One "on" or "off" per chip, in the order findChildren returns them, compared against fixed
// three-entry lists.
QStringList chipStates(QWidget* root) {
    QStringList states;
    for (auto* chip : root->findChildren<QPushButton*>(QStringLiteral("templateChip")))
        states << (chip->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
    return states;
}

// Finds a chip by its "position" property, or returns nullptr when none has it.
QPushButton* chipAt(QWidget* root, int position) {
    for (auto* chip : root->findChildren<QPushButton*>(QStringLiteral("templateChip")))
        if (chip->property("position").toInt() == position)
            return chip;
    return nullptr;
}

AppointmentDetails appointmentOf(const QJsonObject& row) {
    // value() throws std::bad_optional_access when the row does not parse, which aborts the test
    // instead of passing an empty appointment on.
    return AppointmentDetails::fromJson(row).value();
}

// The patient form beside a recording, in the fixture's window, with the visit's controllers.
struct VisitForm {
    // The controllers are parented to the fixture's window, and the scope hands tabs and
    // startVisit to the form. A paneWidth of 0 becomes 600. The form is sized and shown so that
    // isVisible checks can pass.
    explicit VisitForm(HomeScreensFixture& f, PcPatientScreenInputs inputs = {})
        : fixture(f) {
        tabs = new HomeScreenPcBloc(&f.window());
        startVisit = new PCStartVisitBloc(&f.window());
        bloc = new PcAppointmentBloc(&f.window());
        HomeScreenScope scope;
        scope.tabs = tabs;
        scope.startVisit = startVisit;
        if (inputs.paneWidth == 0)
            inputs.paneWidth = 600;
        form = new PcPatientScreen(std::move(inputs), bloc, scope, &f.window());
        form->resize(600, 900);
        form->show();
    }
    // The form goes first, before the controllers it uses. QPointer fields become null if the
    // window has already destroyed an object, and deleting null does nothing.
    ~VisitForm() {
        delete form;
        delete bloc;
        delete startVisit;
        delete tabs;
    }

    // Sends the recording's path, completion flag and a fixed length to the appointment
    // controller. This event is what reveals the form's fields.
    void recordingFinished(const QString& path, bool completed = true) {
        ShowAppointment shown;
        shown.path = path;
        shown.audioCompleted = completed;
        shown.txtFileLength = QStringLiteral("0:00:42");
        bloc->add(shown);
    }

    HomeScreensFixture& fixture;
    // Guarded pointers, so the destructor cannot delete an object that is already gone.
    QPointer<HomeScreenPcBloc> tabs;
    QPointer<PCStartVisitBloc> startVisit;
    QPointer<PcAppointmentBloc> bloc;
    QPointer<PcPatientScreen> form;
};

// Every message logged while it lives, whatever its category.
class CapturedLog {
public:
    // The handler is a lambda without captures, converted to a function pointer, so the lines live
    // in a static list instead of the object. Only one CapturedLog should exist at a time. The
    // previous handler is kept and put back by the destructor. Each line is the category, or
    // nothing, then a blank and the text.
    CapturedLog() {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            s_lines << QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + text;
        });
    }
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// The uploads HiveServices holds back for later sending.
QList<UploadAudioModel> queued() {
    return getIt<HiveServices>().pendingUploads().getPendingUploadAudios();
}

// The add-patient page as its route builds it, in the fixture's window.
std::unique_ptr<QWidget> openAddPatient(HomeScreensFixture& f, std::optional<bool> isDictate, const QString& path,
                                        std::optional<PausedData> paused = std::nullopt) {
    // generateRoute builds the page from these arguments. The page is moved out of the route into
    // the returned unique_ptr, so it is destroyed when the test's variable goes. The window is its
    // parent only so that it shows.
    AddPatientRouteArgs args;
    args.isDictate = isDictate;
    args.recordingLength = QStringLiteral("0:01:05");
    args.recordingPath = path;
    args.completed = true;
    args.pausedData = paused;
    PageRoute route = AppRoutes::generateRoute({QStringLiteral("/add_patient"), QVariant::fromValue(args)});
    route.page->setParent(&f.window());
    route.page->resize(1000, 900);
    route.page->show();
    return std::move(route.page);
}

// Runs the real FilePickerServices over a fake picker that answers with the given path. An empty
// result from runTask or no picked file both give "".
QString pickAudioFile(const QString& path) {
    test_support::FakeFilePicker picker;
    picker.answers << path;
    FilePickerServices files(&picker);
    const std::optional<std::optional<PickedFile>> picked = test_support::runTask(files.selectFiles(true));
    return picked && *picked ? (*picked)->path : QString();
}

} // namespace

class TestVisitForms : public QObject {
    Q_OBJECT

private slots:
    // The scroll content is hidden until the recording arrives. The start values read the fixed
    // clock: name "Patient 3121030" and date 03/12/2025. isDictate false shows "Conversation", and
    // the third chip starts selected.
    void fullFormWaitsForTheRecordingThenShowsItsStartValues() {
        HomeScreensFixture f;
        setTemplates();
        VisitForm v(f, PcPatientScreenInputs{600, false, std::nullopt, std::nullopt});
        auto* content = v.form->findChild<QWidget*>(QStringLiteral("patientFormScroll"));
        QVERIFY(content);
        QVERIFY(!content->isVisible());

        v.recordingFinished(writeRecording(f.services().protocol().temporaryFolder()));
        QTRY_VERIFY(content->isVisible());
        // The fixed clock reads 12 March 10:30.
        QCOMPARE(lineOf(v.form, QStringLiteral("patientName"))->text(), QStringLiteral("Patient 3121030"));
        QCOMPARE(v.form->findChild<QComboBox*>(QStringLiteral("patientTypeComboBox"))->currentText(),
                 QStringLiteral("New Patient"));
        QCOMPARE(v.form->findChild<QComboBox*>(QStringLiteral("genderComboBox"))->currentText(),
                 QStringLiteral("Male"));
        QCOMPARE(lineOf(v.form, QStringLiteral("appointmentDate"))->text(), QStringLiteral("03/12/2025"));
        QCOMPARE(chipStates(v.form), (QStringList{"off", "off", "on"}));
        QCOMPARE(v.form->findChild<QLabel*>(QStringLiteral("selectedTypeLabel"))->text(),
                 QStringLiteral("Selected Type : Conversation"));
        // Without custom templates there is no custom row.
        QVERIFY(!v.form->findChild<QComboBox*>(QStringLiteral("customTemplateComboBox")));
    }

    // The age field keeps digits only, so "4a2" shows "42". Four characters fail even when the
    // value is small, as "0012" shows. An empty age has no message, but an empty name is required.
    // The name keeps letters, digits and blanks, so "Ann#Lee_2!" shows "AnnLee2".
    void fieldMessages_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");

        QTest::newRow("age 116 is valid") << "patientAge"
                                          << "116"
                                          << "116"
                                          << "";
        QTest::newRow("age 117") << "patientAge"
                                 << "117"
                                 << "117"
                                 << "Enter valid Age";
        QTest::newRow("age of four characters") << "patientAge"
                                                << "0012"
                                                << "0012"
                                                << "Enter valid Age";
        QTest::newRow("age takes digits only") << "patientAge"
                                               << "4a2"
                                               << "42"
                                               << "";
        QTest::newRow("age left empty") << "patientAge"
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("reason of 225 characters") << "visitReason" << QString(225, 'r') << QString(225, 'r') << "";
        QTest::newRow("reason of 226 characters")
            << "visitReason" << QString(226, 'r') << QString(226, 'r') << "Reason must be less than 225 characters";
        QTest::newRow("name emptied") << "patientName"
                                      << ""
                                      << ""
                                      << "Patient Name is required.";
        QTest::newRow("name of one letter") << "patientName"
                                            << "A"
                                            << "A"
                                            << "Patient Name must contain atleast 2 letters";
        QTest::newRow("name keeps letters, digits and blanks") << "patientName"
                                                               << "Ann#Lee_2!"
                                                               << "AnnLee2"
                                                               << "";
    }

    // When a message is expected, save is tapped anyway. The 50 ms wait gives a queue entry or a
    // registration request time to appear before the count of both is checked to be zero.
    void fieldMessages() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        HomeScreensFixture f;
        setTemplates();
        VisitForm v(f);
        v.recordingFinished(writeRecording(f.services().protocol().temporaryFolder()));
        QLineEdit* line = lineOf(v.form, field);
        QTRY_VERIFY(line->isVisible());
        typeInto(line, typed);
        QCOMPARE(line->text(), shown);
        QCOMPARE(errorOf(v.form, field), message);

        if (message.isEmpty())
            return;
        // A save with a message sends nothing and shows no loader.
        click(v.form->findChild<QWidget*>(QStringLiteral("saveButton")));
        QTest::qWait(50);
        QVERIFY(f.loaders.isEmpty());
        QCOMPARE(queued().size() + f.server().countFor(QStringLiteral("addUnknownAppAudioContent")), 0);
    }

    // Offline, the save queues the visit instead of registering it. The name stays as typed and
    // the reason gets a capital first letter. The template goes out as "128", "Default Template".
    // The time is the clock's "10:30", the age "0", and no appointment id is set.
    // offlineAudioCount reaches 1 within five seconds and home is shown.
    void offlineSaveQueuesTheVisitWithTheDefaultTemplate() {
        HomeScreensFixture f;
        setTemplates();
        f.goOffline();
        VisitForm v(f, PcPatientScreenInputs{600, false, std::nullopt, std::nullopt});
        const QString path = writeRecording(f.services().protocol().temporaryFolder());
        v.recordingFinished(path);
        QLineEdit* name = lineOf(v.form, QStringLiteral("patientName"));
        QTRY_VERIFY(name->isVisible());
        typeInto(name, QStringLiteral("ann lee"));
        typeInto(lineOf(v.form, QStringLiteral("visitReason")), QStringLiteral("knee pain"));
        // The developer category is turned on before the log is captured, so a leak of patient
        // detail into it would show. The last line turns the rules back off.
        QLoggingCategory::setFilterRules(QStringLiteral("notewise.dev.debug=true"));
        CapturedLog log;
        click(v.form->findChild<QWidget*>(QStringLiteral("saveButton")));

        QTRY_COMPARE(queued().size(), 1);
        // The developer log, turned on, carries no patient detail; the patient-data log stays off.
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QLatin1String("ann lee"), Qt::CaseInsensitive), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String("knee pain"), Qt::CaseInsensitive), qPrintable(line));
        }
        const UploadAudioModel entry = queued().first();
        QCOMPARE(entry.patientName, QStringLiteral("ann lee"));
        QCOMPARE(entry.reason, std::optional<QString>(QStringLiteral("Knee pain")));
        QCOMPARE(entry.apptTemplateId, std::optional<QString>(QStringLiteral("128")));
        QCOMPARE(entry.apptTemplateTxt, std::optional<QString>(QStringLiteral("Default Template")));
        QCOMPARE(entry.txtAppTime, std::optional<QString>(QStringLiteral("10:30")));
        QCOMPARE(entry.age, QStringLiteral("0"));
        QCOMPARE(entry.recordedPath, std::optional<QString>(path));
        QVERIFY(!entry.appointment_id);
        QTRY_COMPARE_WITH_TIMEOUT(getIt<LocalDatas>().offlineAudioCount, 1, 5000);
        QCOMPARE(f.server().countFor(QStringLiteral("addUnknownAppAudioContent")), 0);
        QTRY_VERIFY(f.bannerTexts().contains(QStringLiteral("Audio will be uploaded soon!")));
        QCOMPARE(f.navigator().currentRouteName(), QStringLiteral("/home"));
        QLoggingCategory::setFilterRules(QString());
    }

    // The file is removed after the form has shown. Save must then show kFileMissing and keep the
    // form. There must be no upload banner, no loader and no queued entry.
    void missingRecordingIsNotClaimedAsSaved() {
        HomeScreensFixture f;
        setTemplates();
        VisitForm v(f);
        const QString path = writeRecording(f.services().protocol().temporaryFolder());
        v.recordingFinished(path);
        QTRY_VERIFY(lineOf(v.form, QStringLiteral("patientName"))->isVisible());
        QFile::remove(path);
        click(v.form->findChild<QWidget*>(QStringLiteral("saveButton")));

        QTRY_VERIFY(f.snackTexts().contains(QString(PcAppointmentBloc::kFileMissing)));
        QTest::qWait(50);
        QVERIFY(!f.bannerTexts().contains(QStringLiteral("Audio will be uploaded soon!")));
        QVERIFY(f.loaders.isEmpty());
        QCOMPARE(queued().size(), 0);
        QVERIFY(v.form);
    }

    void goingBackAsksFirst_data() {
        QTest::addColumn<bool>("knownPatient");
        QTest::addColumn<bool>("yes");
        QTest::newRow("form, yes") << false << true;
        QTest::newRow("form, no") << false << false;
        QTest::newRow("details, yes") << true << true;
    }

    // Starting an upload visit puts startVisit in ShowPlayer, and the tab is set to 1. "Yes"
    // resets startVisit to StartVisitInitial and the tab to 0. "No" leaves both as they were. The
    // dialog must ask with changePlace set, and nothing is queued either way.
    void goingBackAsksFirst() {
        QFETCH(bool, knownPatient);
        QFETCH(bool, yes);
        HomeScreensFixture f;
        setTemplates();
        PcPatientScreenInputs inputs{600, false, std::nullopt, std::nullopt};
        if (knownPatient)
            inputs.appointment = appointmentOf(f.home().appointments().first().toObject());
        VisitForm v(f, inputs);
        const QString path = writeRecording(f.services().protocol().temporaryFolder());
        // A visit in progress and the form tab in front, so that leaving shows in both controllers.
        StartVisit start;
        start.kind = RecordTypes::upload;
        start.filePath = path;
        v.startVisit->add(start);
        QTRY_VERIFY(std::holds_alternative<ShowPlayer>(v.startVisit->state()));
        ChangeTab tab;
        tab.index = 1;
        v.tabs->add(tab);
        v.recordingFinished(path);
        f.answerDialog = [yes](const DialogRequest& request) { yes ? request.pressOk() : request.pressCancel(); };

        click(v.form->findChild<QWidget*>(QStringLiteral("cancelButton")));
        QTRY_COMPARE(f.dialogs.size(), 1);
        const DialogRequest& asked = f.dialogs.first();
        QCOMPARE(asked.title, QStringLiteral("Are you sure you want to go back?\n Any unsaved data may be lost."));
        QCOMPARE(asked.okText, QStringLiteral("Yes, go back"));
        QCOMPARE(asked.cancelText, QStringLiteral("No, stay"));
        QVERIFY(asked.changePlace);
        if (yes) {
            QTRY_VERIFY(std::holds_alternative<StartVisitInitial>(v.startVisit->state()));
            QCOMPARE(std::get<CurrentTab>(v.tabs->state()).index, 0);
        } else {
            QTest::qWait(50);
            QVERIFY(std::holds_alternative<ShowPlayer>(v.startVisit->state()));
            QCOMPARE(std::get<CurrentTab>(v.tabs->state()).index, 1);
        }
        QCOMPARE(queued().size(), 0);
    }

    // A first name of "Unknown", trimmed and in any case, gives the editable form. A real name or
    // no first name gives the details view.
    void whichViewForTheAppointment_data() {
        QTest::addColumn<QJsonValue>("firstName");
        QTest::addColumn<bool>("details");
        QTest::newRow("named patient") << QJsonValue(QStringLiteral("Emma")) << true;
        QTest::newRow("unknown with blanks and capitals") << QJsonValue(QStringLiteral(" Unknown ")) << false;
        QTest::newRow("no first name") << QJsonValue(QJsonValue::Null) << true;
    }

    void whichViewForTheAppointment() {
        QFETCH(QJsonValue, firstName);
        QFETCH(bool, details);
        HomeScreensFixture f;
        setTemplates();
        QJsonObject row = f.home().appointments().first().toObject();
        row.insert(QStringLiteral("patient_fname"), firstName);
        VisitForm v(f, PcPatientScreenInputs{600, false, appointmentOf(row), std::nullopt});
        QCOMPARE(v.form->showsDetails(), details);
        QCOMPARE(v.form->findChild<QWidget*>(QStringLiteral("patientDetails")) != nullptr, details);
    }

    // The details view shows the name and ": " plus the age, hides a gender of "Gender", and
    // offers the dictate radio. A cover blocks it until the recording is finished. Three quick
    // taps give one snackbar after the last, and the 50 ms wait checks that no late second one
    // follows. The cover goes once the recording arrives.
    void detailsAreCoveredUntilTheRecordingIsFinished() {
        HomeScreensFixture f;
        setTemplates();
        QJsonObject row = f.home().appointments().first().toObject();
        row.insert(QStringLiteral("gender"), QStringLiteral("Gender"));
        const AppointmentDetails appointment = appointmentOf(row);
        VisitForm v(f, PcPatientScreenInputs{600, std::nullopt, appointment, std::nullopt});
        QCOMPARE(v.form->findChild<QLabel*>(QStringLiteral("patientNameLabel"))->text(), *appointment.patient_name);
        // The placeholder gender "Gender" is no value to show.
        QVERIFY(!v.form->findChild<QLabel*>(QStringLiteral("genderValueLabel")));
        QCOMPARE(v.form->findChild<QLabel*>(QStringLiteral("ageValueLabel"))->text(),
                 QStringLiteral(": ") + *appointment.age);
        QVERIFY(v.form->findChild<QRadioButton*>(QStringLiteral("dictateRadioButton")));

        auto* cover = v.form->findChild<QWidget*>(QStringLiteral("recordingCover"));
        QVERIFY(cover && cover->isVisible());
        // A series of taps says it once, after the last.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(cover, Qt::LeftButton, {}, cover->rect().center());
        const QString wait = QStringLiteral("Complete your recording to fill or save the appointment");
        QTRY_COMPARE(f.snackTexts().count(wait), 1);
        QTest::qWait(50);
        QCOMPARE(f.snackTexts().count(wait), 1);
        QVERIFY(f.loaders.isEmpty());
        QCOMPARE(f.dialogs.size(), 0);

        v.recordingFinished(writeRecording(f.services().protocol().temporaryFolder()));
        QTRY_VERIFY(!cover->isVisible());
    }

    // Custom templates change what tapping the selected chip does: without them it stays on, and
    // with them it clears. A cleared chip can then be selected again.
    void templateChips_data() {
        QTest::addColumn<bool>("withCustom");
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("another chip is selected") << false << QList<int>{0} << QStringList{"on", "off", "off"};
        QTest::newRow("the selected chip stays without custom templates")
            << false << QList<int>{2} << QStringList{"off", "off", "on"};
        QTest::newRow("the selected chip clears with custom templates")
            << true << QList<int>{2} << QStringList{"off", "off", "off"};
        QTest::newRow("a cleared chip can be selected again")
            << true << QList<int>{2, 1} << QStringList{"off", "on", "off"};
    }

    void templateChips() {
        QFETCH(bool, withCustom);
        QFETCH(QList<int>, taps);
        QFETCH(QStringList, chips);
        HomeScreensFixture f;
        setTemplates(withCustom ? QList<TemplateModel>{templateOf(QStringLiteral("77"), QStringLiteral("Mine"))}
                                : QList<TemplateModel>{});
        VisitForm v(f);
        v.recordingFinished(writeRecording(f.services().protocol().temporaryFolder()));
        QTRY_VERIFY(chipAt(v.form, 0)->isVisible());
        for (int tap : taps)
            click(chipAt(v.form, tap));
        QCOMPARE(chipStates(v.form), chips);
    }

    // The checker's stream sets the state the search card reads. While it is false, a tap shows
    // the poor-network snackbar and opens no search view. After true, the view opens at once.
    void addPatientSearchFollowsTheConnection() {
        HomeScreensFixture f;
        setTemplates();
        auto page = openAddPatient(f, std::nullopt, writeRecording(f.services().protocol().temporaryFolder()));
        emit getIt<NetworkConnectionChecker>().stream(false);
        click(page->findChild<QWidget*>(QStringLiteral("patientSearchCard")));
        QTRY_VERIFY(f.snackTexts().contains(QStringLiteral("Mobile network is poor !")));
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("patientSearchView")));

        emit getIt<NetworkConnectionChecker>().stream(true);
        click(page->findChild<QWidget*>(QStringLiteral("patientSearchCard")));
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("patientSearchView")));
    }

    // "Female", "female" and "1" check the female button. "M" and no gender check the male button.
    void addPatientPicksAPatient_data() {
        QTest::addColumn<QJsonValue>("gender");
        QTest::addColumn<QString>("checked");
        QTest::newRow("Female") << QJsonValue(QStringLiteral("Female")) << "femaleRadioButton";
        QTest::newRow("female") << QJsonValue(QStringLiteral("female")) << "femaleRadioButton";
        QTest::newRow("1") << QJsonValue(QStringLiteral("1")) << "femaleRadioButton";
        QTest::newRow("M") << QJsonValue(QStringLiteral("M")) << "maleRadioButton";
        QTest::newRow("none") << QJsonValue(QJsonValue::Null) << "maleRadioButton";
    }

    // The first listed row is renamed and given an age so that the search finds exactly one match.
    // Picking it fills the name, age, gender and "Established Patient", and labels the search
    // card. Toggling dictation rebuilds the page and puts the picked name back over an edit.
    void addPatientPicksAPatient() {
        QFETCH(QJsonValue, gender);
        QFETCH(QString, checked);
        HomeScreensFixture f;
        setTemplates();
        QJsonArray rows = f.home().appointments();
        QJsonObject row = rows.first().toObject();
        row.insert(QStringLiteral("patient_name"), QStringLiteral("Zoe Quinn"));
        row.insert(QStringLiteral("gender"), gender);
        row.insert(QStringLiteral("age"), QStringLiteral("47"));
        rows.replace(0, row);
        f.home().setAppointments(rows);
        auto page = openAddPatient(f, std::nullopt, writeRecording(f.services().protocol().temporaryFolder()));
        click(page->findChild<QWidget*>(QStringLiteral("patientSearchCard")));
        auto* search = page->findChild<QLineEdit*>(QStringLiteral("patientSearchLineEdit"));
        QVERIFY(search);
        QTest::keyClicks(search, QStringLiteral("zoe"));
        auto* list = page->findChild<QListWidget*>(QStringLiteral("patientSearchList"));
        QTRY_COMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Zoe Quinn"));
        list->itemClicked(list->item(0));

        QTRY_COMPARE(lineOf(page.get(), QStringLiteral("patientName"))->text(), QStringLiteral("Zoe Quinn"));
        QCOMPARE(lineOf(page.get(), QStringLiteral("patientAge"))->text(), QStringLiteral("47"));
        QVERIFY(page->findChild<QRadioButton*>(checked)->isChecked());
        QCOMPARE(page->findChild<QComboBox*>(QStringLiteral("patientTypeComboBox"))->currentText(),
                 QStringLiteral("Established Patient"));
        QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("patientSearchCard"))->text(),
                 QStringLiteral("Zoe Quinn"));
        // While the picked patient's state lasts, a rebuild puts the name back over an edit.
        typeInto(lineOf(page.get(), QStringLiteral("patientName")), QStringLiteral("Someone Else"));
        click(page->findChild<QWidget*>(QStringLiteral("dictateToggleButton")));
        QCOMPARE(lineOf(page.get(), QStringLiteral("patientName"))->text(), QStringLiteral("Zoe Quinn"));
    }

    // With isDictate true the page offers no cancel, back or dictation toggle, and its label reads
    // "Dictate".
    void addPatientWithDictationHasNoWayBack() {
        HomeScreensFixture f;
        setTemplates();
        auto page = openAddPatient(f, true, writeRecording(f.services().protocol().temporaryFolder()));
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("cancelButton")));
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("backButton")));
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("dictateToggleButton")));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("selectedTypeLabel"))->text(),
                 QStringLiteral("Selected Type : Dictate"));
    }

    // A picked file queued offline is marked is_upload. It has type "Record", because isDictate is
    // unset, and the route's length. Its file name comes from the clock, with no extension. The
    // template is "128" and the audio id is empty. The picked file is still on disk afterwards.
    void addPatientOfflineSaveQueuesAPickedFile() {
        HomeScreensFixture f;
        setTemplates();
        f.goOffline();
        const QString path = pickAudioFile(writeRecording(f.services().protocol().temporaryFolder(), "picked.mp3"));
        QVERIFY(!path.isEmpty());
        auto page = openAddPatient(f, std::nullopt, path);
        typeInto(lineOf(page.get(), QStringLiteral("patientName")), QStringLiteral("ann lee"));
        click(page->findChild<QWidget*>(QStringLiteral("femaleRadioButton")));
        click(page->findChild<QWidget*>(QStringLiteral("saveButton")));

        QTRY_COMPARE(queued().size(), 1);
        const UploadAudioModel entry = queued().first();
        QVERIFY(entry.is_upload);
        QCOMPARE(entry.patientName, QStringLiteral("ann lee"));
        QCOMPARE(entry.txtGender, std::optional<QString>(QStringLiteral("Female")));
        QCOMPARE(entry.txtAudioType, std::optional<QString>(QStringLiteral("Record")));
        QCOMPARE(entry.txtFileLength, std::optional<QString>(QStringLiteral("0:01:05")));
        QCOMPARE(entry.txtFileName, std::optional<QString>(QStringLiteral("2025_03_12_10_30_00")));
        QCOMPARE(entry.apptTemplateId, std::optional<QString>(QStringLiteral("128")));
        QCOMPARE(entry.audioId, QString());
        QVERIFY(entry.audioCompleted);
        QTRY_COMPARE_WITH_TIMEOUT(getIt<LocalDatas>().offlineAudioCount, 1, 5000);
        QCOMPARE(f.server().countFor(QStringLiteral("addUnknownAppAudioContent")), 0);
        QTRY_VERIFY(f.bannerTexts().contains(QStringLiteral("Audio will be uploaded soon!")));
        QCOMPARE(f.navigator().currentRouteName(), QStringLiteral("/home"));
        QVERIFY(QFile::exists(path));
    }

    // The beside form sends H:mm, so 09:05 gives "9:05" and midnight "0:00". The add-patient page
    // sends H:m, so 09:05 gives "9:5". Both send "14:30".
    void timeAsSent_data() {
        QTest::addColumn<bool>("page");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("sent");
        QTest::newRow("beside, 09:05") << false << QTime(9, 5) << "9:05";
        QTest::newRow("beside, midnight") << false << QTime(0, 0) << "0:00";
        QTest::newRow("beside, 14:30") << false << QTime(14, 30) << "14:30";
        QTest::newRow("page, 09:05") << true << QTime(9, 5) << "9:5";
        QTest::newRow("page, 14:30") << true << QTime(14, 30) << "14:30";
    }

    // Offline, so that the queued entry shows what the form built.
    void timeAsSent() {
        // The clock is fixed to 12 March 2025 at the row's time before the recording or page
        // exists, so the queued time comes from it.
        QFETCH(bool, page);
        QFETCH(QTime, time);
        QFETCH(QString, sent);
        HomeScreensFixture f;
        setTemplates();
        f.goOffline();
        Clock::setNowForTests([time] { return QDateTime(QDate(2025, 3, 12), time); });
        const QString path = writeRecording(f.services().protocol().temporaryFolder());
        std::unique_ptr<QWidget> addPatient;
        std::unique_ptr<VisitForm> beside;
        QWidget* root = nullptr;
        if (page) {
            addPatient = openAddPatient(f, false, path);
            root = addPatient.get();
        } else {
            beside = std::make_unique<VisitForm>(f);
            beside->recordingFinished(path);
            root = beside->form;
        }
        QTRY_VERIFY(root->findChild<QWidget*>(QStringLiteral("saveButton"))->isVisible());
        click(root->findChild<QWidget*>(QStringLiteral("saveButton")));
        QTRY_COMPARE(queued().size(), 1);
        QCOMPARE(queued().first().txtAppTime, std::optional<QString>(sent));
    }

    // A picked file registers as "upload", and the dictation toggle only sets the upload's audio
    // type. A resumed paused visit registers nothing, and a refused registration ends with a
    // queued visit instead of an upload.
    void saveSendsTheVisit_data() {
        QTest::addColumn<QString>("kind"); // "picked", "conversation", "dictation"
        QTest::addColumn<bool>("toggleDictate");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("registered"); // the kind sent to registration; empty for none
        QTest::addColumn<QString>("audioType");
        QTest::newRow("picked file marked as dictation") << "picked" << true << false << false << "upload"
                                                         << "Dictate";
        QTest::newRow("picked file as conversation") << "picked" << false << false << false << "upload"
                                                     << "Record";
        QTest::newRow("conversation") << "conversation" << false << false << false << "Record"
                                      << "Record";
        QTest::newRow("dictation") << "dictation" << false << false << false << "Dictate"
                                   << "Dictate";
        QTest::newRow("resumed paused visit keeps its ids") << "conversation" << false << true << false << ""
                                                            << "Record";
        QTest::newRow("refused registration queues the visit") << "conversation" << false << false << true << "Record"
                                                               << "";
    }

    // For a picked file isDictate stays unset, and for a paused visit the ids come from the first
    // listed row with audio id "a-paused". The upload carries the third chip ("13", "Psych"),
    // "10:30", "Male" and an audio file part. A paused visit keeps its ids and the name as typed.
    // A new one gets an assigned id, "Ann lee" and an empty age. The queue stays empty,
    // uploadingIds drains, and a picked file stays on disk.
    void saveSendsTheVisit() {
        QFETCH(QString, kind);
        QFETCH(bool, toggleDictate);
        QFETCH(bool, paused);
        QFETCH(bool, refused);
        QFETCH(QString, registered);
        QFETCH(QString, audioType);
        HomeScreensFixture f;
        installUploadActions(f.server());
        setTemplates();
        if (refused)
            f.server().setFault(QStringLiteral("addUnknownAppAudioContent"), StandInFault::withStatus(500));
        PcPatientScreenInputs inputs{600, std::nullopt, std::nullopt, std::nullopt};
        if (kind != QLatin1String("picked"))
            inputs.isDictate = kind == QLatin1String("dictation");
        const QJsonObject pausedRow = f.home().appointments().first().toObject();
        if (paused)
            inputs.pausedData = PausedData{pausedRow.value(QLatin1StringView("patient_id")).toString(),
                                           pausedRow.value(QLatin1StringView("bookingappointment_id")).toString(),
                                           QStringLiteral("a-paused")};
        VisitForm v(f, inputs);
        const QString path = writeRecording(f.services().protocol().temporaryFolder());
        v.recordingFinished(path);
        QLineEdit* name = lineOf(v.form, QStringLiteral("patientName"));
        QTRY_VERIFY(name->isVisible());
        typeInto(name, QStringLiteral("ann lee"));
        if (toggleDictate)
            click(v.form->findChild<QWidget*>(QStringLiteral("dictateToggleButton")));
        click(v.form->findChild<QWidget*>(QStringLiteral("saveButton")));
        QTRY_VERIFY(f.bannerTexts().contains(QStringLiteral("Audio will be uploaded soon!")));
        QCOMPARE(f.navigator().currentRouteName(), QStringLiteral("/home"));

        const QString registration = QStringLiteral("addUnknownAppAudioContent");
        const QString upload = QStringLiteral("addHSeekerAppAudioContent");
        if (registered.isEmpty()) {
            QCOMPARE(f.server().countFor(registration), 0);
        } else {
            QTRY_VERIFY(f.server().countFor(registration) >= 1);
            QCOMPARE(f.server().requestsFor(registration).first().field(QStringLiteral("txtAudioType")), registered);
        }
        if (refused) {
            // Never dropped: the recording waits in the queue, which registers it afresh.
            QTRY_COMPARE(queued().size(), 1);
            QVERIFY(!queued().first().appointment_id);
            QTRY_COMPARE_WITH_TIMEOUT(getIt<LocalDatas>().offlineAudioCount, 1, 5000);
            QCOMPARE(f.server().countFor(upload), 0);
            return;
        }
        QTRY_COMPARE(f.server().countFor(upload), 1);
        const StandInRequest sent = f.server().requestsFor(upload).first();
        QCOMPARE(sent.field(QStringLiteral("txtAudioType")), audioType);
        QCOMPARE(sent.field(QStringLiteral("ApptTemplateId")), QStringLiteral("13"));
        QCOMPARE(sent.field(QStringLiteral("ApptTemplateTxt")), QStringLiteral("Psych"));
        QCOMPARE(sent.field(QStringLiteral("ApptTime")), QStringLiteral("10:30"));
        QCOMPARE(sent.field(QStringLiteral("genderTxt")), QStringLiteral("Male"));
        QVERIFY(sent.part(QStringLiteral("audioFile")));
        if (paused) {
            QCOMPARE(sent.field(QStringLiteral("AppointmentId")),
                     pausedRow.value(QLatin1StringView("bookingappointment_id")).toString());
            QCOMPARE(sent.field(QStringLiteral("AudioId")), QStringLiteral("a-paused"));
            QCOMPARE(sent.field(QStringLiteral("PatientName")), QStringLiteral("ann lee"));
        } else {
            QVERIFY(!sent.field(QStringLiteral("AppointmentId")).isEmpty());
            QCOMPARE(sent.field(QStringLiteral("PatientName")), QStringLiteral("Ann lee"));
            QCOMPARE(sent.field(QStringLiteral("age")), QString());
        }
        QCOMPARE(queued().size(), 0);
        // A picked file stays where the provider keeps it.
        QTRY_VERIFY(getIt<LocalDatas>().uploadingIds.isEmpty());
        if (kind == QLatin1String("picked"))
            QVERIFY(QFile::exists(path));
    }

    // The loop keeps the last row that has an audio id and a first name other than "Unknown". Its
    // booking id and audioId go on the upload, which is sent as "Dictate" with no registration.
    void knownPatientSaveUploadsToItsAppointment() {
        HomeScreensFixture f;
        installUploadActions(f.server());
        setTemplates();
        QJsonObject row;
        for (const QJsonValue& value : f.home().appointments())
            if (!value.toObject().value(QLatin1StringView("audioId")).toVariant().toString().isEmpty() &&
                value.toObject().value(QLatin1StringView("patient_fname")).toString().trimmed().toLower() !=
                    QLatin1String("unknown"))
                row = value.toObject();
        QVERIFY(!row.isEmpty());
        VisitForm v(f, PcPatientScreenInputs{600, std::nullopt, appointmentOf(row), std::nullopt});
        v.recordingFinished(writeRecording(f.services().protocol().temporaryFolder()));
        QTRY_VERIFY(!v.form->findChild<QWidget*>(QStringLiteral("recordingCover"))->isVisible());
        click(v.form->findChild<QWidget*>(QStringLiteral("dictateRadioButton")));
        click(v.form->findChild<QWidget*>(QStringLiteral("saveButton")));
        QTRY_VERIFY(f.bannerTexts().contains(QStringLiteral("Audio will be uploaded soon!")));
        QCOMPARE(f.navigator().currentRouteName(), QStringLiteral("/home"));

        const QString upload = QStringLiteral("addHSeekerAppAudioContent");
        QTRY_COMPARE(f.server().countFor(upload), 1);
        const StandInRequest sent = f.server().requestsFor(upload).first();
        QCOMPARE(sent.field(QStringLiteral("AppointmentId")),
                 row.value(QLatin1StringView("bookingappointment_id")).toString());
        QCOMPARE(sent.field(QStringLiteral("AudioId")), row.value(QLatin1StringView("audioId")).toVariant().toString());
        QCOMPARE(sent.field(QStringLiteral("txtAudioType")), QStringLiteral("Dictate"));
        QCOMPARE(f.server().countFor(QStringLiteral("addUnknownAppAudioContent")), 0);
    }

    void addPatientFlowWithAPickedFile_data() {
        QTest::addColumn<bool>("paused");
        QTest::newRow("new patient") << false;
        QTest::newRow("resumed paused visit") << true;
    }

    // On the page, chip 0 gives template "11". A paused visit sends no registration, keeps its
    // booking id and the name as typed, sends the reason as "Knee pain" and is_from as
    // "DirectVisit". A new patient registers as "upload" and sends "Ann lee". Either way the
    // picked file stays on disk.
    void addPatientFlowWithAPickedFile() {
        QFETCH(bool, paused);
        HomeScreensFixture f;
        installUploadActions(f.server());
        setTemplates();
        const QString path = pickAudioFile(writeRecording(f.services().protocol().temporaryFolder(), "picked.mp3"));
        QVERIFY(!path.isEmpty());
        const QJsonObject pausedRow = f.home().appointments().first().toObject();
        std::optional<PausedData> pausedData;
        if (paused)
            pausedData = PausedData{pausedRow.value(QLatin1StringView("patient_id")).toString(),
                                    pausedRow.value(QLatin1StringView("bookingappointment_id")).toString(),
                                    QStringLiteral("a-paused")};
        auto page = openAddPatient(f, std::nullopt, path, pausedData);
        typeInto(lineOf(page.get(), QStringLiteral("patientName")), QStringLiteral("ann lee"));
        typeInto(lineOf(page.get(), QStringLiteral("visitReason")), QStringLiteral("knee pain"));
        click(chipAt(page.get(), 0));
        click(page->findChild<QWidget*>(QStringLiteral("saveButton")));
        QTRY_VERIFY(f.bannerTexts().contains(QStringLiteral("Audio will be uploaded soon!")));
        QCOMPARE(f.navigator().currentRouteName(), QStringLiteral("/home"));

        const QString registration = QStringLiteral("addUnknownAppAudioContent");
        const QString upload = QStringLiteral("addHSeekerAppAudioContent");
        QTRY_COMPARE(f.server().countFor(upload), 1);
        const StandInRequest sent = f.server().requestsFor(upload).first();
        QCOMPARE(sent.field(QStringLiteral("ApptTemplateId")), QStringLiteral("11"));
        QCOMPARE(sent.field(QStringLiteral("ApptTime")), QStringLiteral("10:30"));
        if (paused) {
            QCOMPARE(f.server().countFor(registration), 0);
            QCOMPARE(sent.field(QStringLiteral("AppointmentId")),
                     pausedRow.value(QLatin1StringView("bookingappointment_id")).toString());
            QCOMPARE(sent.field(QStringLiteral("PatientName")), QStringLiteral("ann lee"));
            QCOMPARE(sent.field(QStringLiteral("ApptReason")), QStringLiteral("Knee pain"));
            QCOMPARE(sent.field(QStringLiteral("is_from")), QStringLiteral("DirectVisit"));
        } else {
            QCOMPARE(f.server().countFor(registration), 1);
            QCOMPARE(f.server().requestsFor(registration).first().field(QStringLiteral("txtAudioType")),
                     QStringLiteral("upload"));
            QCOMPARE(sent.field(QStringLiteral("PatientName")), QStringLiteral("Ann lee"));
        }
        QTRY_VERIFY(getIt<LocalDatas>().uploadingIds.isEmpty());
        QVERIFY(QFile::exists(path));
    }

    // A 500 on registration leaves the page's visit queued without an appointment id, and no
    // upload is made.
    void addPatientRefusedRegistrationQueuesTheVisit() {
        HomeScreensFixture f;
        installUploadActions(f.server());
        setTemplates();
        f.server().setFault(QStringLiteral("addUnknownAppAudioContent"), StandInFault::withStatus(500));
        auto page = openAddPatient(f, false, writeRecording(f.services().protocol().temporaryFolder()));
        click(page->findChild<QWidget*>(QStringLiteral("saveButton")));
        QTRY_COMPARE(queued().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(getIt<LocalDatas>().offlineAudioCount, 1, 5000);
        QVERIFY(!queued().first().appointment_id);
        QCOMPARE(f.server().countFor(QStringLiteral("addHSeekerAppAudioContent")), 0);
    }

    // Below 1024 bytes the text is bytes with "b", and 0 gives "0 b". From 1024 it is kilobytes
    // rounded to nearest, half up, so 1536 gives "2 kb". 1048575 gives "1024 kb", because the unit
    // changes only at 1048576, which gives "1 mb".
    void fileSizeText_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("500 bytes") << qint64(500) << "500 b";
        QTest::newRow("one short of a kilobyte") << qint64(1023) << "1023 b";
        QTest::newRow("a kilobyte") << qint64(1024) << "1 kb";
        QTest::newRow("a half rounds up") << qint64(1536) << "2 kb";
        QTest::newRow("one short of a megabyte") << qint64(1048575) << "1024 kb";
        QTest::newRow("a megabyte") << qint64(1048576) << "1 mb";
        QTest::newRow("five megabytes") << qint64(5242880) << "5 mb";
        QTest::newRow("nothing") << qint64(0) << "0 b";
    }

    void fileSizeText() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(AddAppointmentBloc::getFileSizeString(bytes), text);
    }
};

QTEST_MAIN(TestVisitForms)
#include "test_visit_forms.moc"
