#include "app_fixture.h"
#include "home_screens_fixture.h"

#include "Bloc/home_screen_pc/home_screen_scope.h"
#include "Models/appointment_details.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/date_extensions.h"
#include "Utils/delays.h"
#include "Utils/pop_up_menu_widget.h"
#include "Views/home/appointment_card.h"
#include "Views/home/home_screen_pc.h"
#include "Views/home/work_pane_placeholder.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using test_support::click;
using test_support::HomeScreensFixture;

namespace {

// Today's date per Clock::now(), formatted as yyyy-MM-dd, which is the form the tests compare
// against the selDate field of request bodies; the visible day field uses MM/dd/yyyy instead.
QString today() {
    return Clock::now().date().toString(QStringLiteral("yyyy-MM-dd"));
}

// One day before Clock::now(), in the same yyyy-MM-dd form, for comparing selDate after the day
// picker moves back a day.
QString yesterday() {
    return Clock::now().date().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
}

// Picks the filter entry whose label starts with `words`, as a user choosing it would.
bool chooseFilter(QComboBox* filter, const QString& words) {
    // Entries are scanned in order and the first label with the prefix wins; a prefix is needed
    // because labels carry a count suffix such as "Unread (".
    for (int i = 0; i < filter->count(); ++i) {
        if (filter->itemText(i).startsWith(words)) {
            filter->setCurrentIndex(i);
            // setCurrentIndex does not emit activated, which Qt sends only for user interaction,
            // so it is emitted by hand to make the screen react as to a real choice.
            emit filter->activated(i);
            return true;
        }
    }
    // false when no label starts with the words, so callers can QVERIFY that the choice took
    // place.
    return false;
}

// Clicks the card's popUpMenuButton, collects the action texts in menu order, then closes the menu
// so it does not swallow later clicks; gives an empty list when openMenu returns null.
QStringList menuLabels(QWidget* card) {
    auto* button = card->findChild<PopUpMenuWidget*>(QStringLiteral("popUpMenuButton"));
    click(button);
    QStringList labels;
    if (QMenu* menu = button->openMenu()) {
        for (QAction* action : menu->actions())
            labels.append(action->text());
        menu->close();
    }
    return labels;
}

// Matches on each action's data rather than its text, so callers pass values like "posted in ehr"
// while the label reads "Posted in EHR"; gives false when no menu opened or no data matched.
bool chooseMenuEntry(QWidget* card, const QString& value) {
    auto* button = card->findChild<PopUpMenuWidget*>(QStringLiteral("popUpMenuButton"));
    click(button);
    QMenu* menu = button->openMenu();
    if (!menu)
        return false;
    for (QAction* action : menu->actions()) {
        if (action->data().toString() == value) {
            action->trigger();
            menu->close();
            return true;
        }
    }
    return false;
}

// visitPartPlaceholder is checked before soupNotePlaceholder, and the first visible widget of the
// first name that has one is returned; nullptr when neither is visible, or when qobject_cast finds
// no WorkPanePlaceholder.
WorkPanePlaceholder* shownWorkPane(HomeScreensFixture& f) {
    for (const char* name : {"visitPartPlaceholder", "soupNotePlaceholder"}) {
        const QList<QWidget*> shown = f.visible(QString::fromLatin1(name));
        if (!shown.isEmpty())
            return qobject_cast<WorkPanePlaceholder*>(shown.first());
    }
    return nullptr;
}

QJsonObject sampleRow(const QString& id) {
    return StandInHome::sampleRow(id, Clock::now().date());
}

} // namespace

// QTEST_MAIN runs each private slot as one test; a slot with a matching name_data slot is run once
// per row that the data slot adds, and reads that row through QFETCH.
class TestHomeScreens : public QObject {
    Q_OBJECT

private slots:
    // The first load asks for today with all=1; choosing Unread swaps the all key for un_read and
    // keeps selDate, and the periodic re-checks that follow must keep the same filter.
    void filterDrivesTheRequestAndTheCards() {
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        const QJsonObject first = f.services().lastBody(QStringLiteral("getAppointmentList"));
        QCOMPARE(first.value(QLatin1StringView("selDate")).toString(), today());
        QCOMPARE(first.value(QLatin1StringView("all")).toInt(), 1);
        const QStringList all = f.cardNames();
        QVERIFY(all.contains(QStringLiteral("Emma Johnson")));
        QVERIFY2(!all.contains(QStringLiteral("Charlotte Moore")), "a deleted visit is not among all");
        QVERIFY2(!all.contains(QStringLiteral("Amelia Harris")), "yesterday's visits are not today's");

        auto* filter = f.find<QComboBox>(QStringLiteral("statusFilterComboBox"));
        QVERIFY(chooseFilter(filter, QStringLiteral("Unread")));
        // QTRY_VERIFY because the new request goes out asynchronously after the activated signal.
        QTRY_VERIFY(f.services().lastBody(QStringLiteral("getAppointmentList")).contains(QStringLiteral("un_read")));
        const QJsonObject unread = f.services().lastBody(QStringLiteral("getAppointmentList"));
        QVERIFY(!unread.contains(QStringLiteral("all")));
        QCOMPARE(unread.value(QLatin1StringView("selDate")).toString(), today());
        // The loader between the two lists shows no cards at all: wait for the unread ones.
        QTRY_VERIFY(f.cardNames().contains(QStringLiteral("Noah Williams")));
        QVERIFY(!f.cardNames().contains(QStringLiteral("Emma Johnson")));
        // The label shows its count in parentheses once the unread list has arrived.
        QTRY_VERIFY(filter->currentText().startsWith(QStringLiteral("Unread (")));

        // The re-checks keep asking for the chosen filter.
        const int before = f.server().countFor(QStringLiteral("getAppointmentList"));
        // More than before + 1 means at least two further requests, proving the re-checks repeat
        // rather than a single reload happening.
        QTRY_VERIFY(f.server().countFor(QStringLiteral("getAppointmentList")) > before + 1);
        QVERIFY(f.services().lastBody(QStringLiteral("getAppointmentList")).contains(QStringLiteral("un_read")));
    }

    // The calendar callback is installed before the click, so it can check the picker's state
    // (today selected, range from 1900-01-01 to 2100-01-01) and then move it back one day and
    // confirm.
    void dayPickerAndClearDriveSelDate() {
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        f.answerDialog = [](const DialogRequest& request) {
            auto* calendar = qobject_cast<QCalendarWidget*>(request.content);
            QVERIFY(calendar);
            QCOMPARE(calendar->selectedDate(), Clock::now().date());
            QCOMPARE(calendar->minimumDate(), QDate(1900, 1, 1));
            QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
            calendar->setSelectedDate(Clock::now().date().addDays(-1));
            request.pressOk();
        };
        auto* dayField = f.find<QLineEdit>(QStringLiteral("dayField"));
        QCOMPARE(dayField->text(), Clock::now().date().toString(QStringLiteral("MM/dd/yyyy")));
        click(dayField);
        QTRY_COMPARE(
            f.services().lastBody(QStringLiteral("getAppointmentList")).value(QLatin1StringView("selDate")).toString(),
            yesterday());
        QCOMPARE(dayField->text(), Clock::now().date().addDays(-1).toString(QStringLiteral("MM/dd/yyyy")));
        // The fixture's rows for yesterday are exactly these two, in this order.
        QTRY_COMPARE(f.cardNames(), (QStringList{QStringLiteral("Amelia Harris"), QStringLiteral("Benjamin Clark")}));

        // A cancelled picker changes nothing.
        f.answerDialog = [](const DialogRequest& request) { request.pressCancel(); };
        // Baseline count, so the wait below can tell that the cancelled picker was really asked.
        const int dialogs = f.dialogs.size();
        click(dayField);
        QTRY_COMPARE(f.dialogs.size(), dialogs + 1);
        // A short pause gives any late update time to land before checking that the field did not
        // change.
        QTest::qWait(50);
        QCOMPARE(dayField->text(), Clock::now().date().addDays(-1).toString(QStringLiteral("MM/dd/yyyy")));

        // Clearing drops selDate from both the list request and the counters request, empties the
        // field and turns the button into a Refresh button.
        auto* clear = f.find<QToolButton>(QStringLiteral("clearDayButton"));
        QCOMPARE(clear->toolTip(), QStringLiteral("Clear"));
        click(clear);
        QTRY_VERIFY(
            f.services().lastBody(QStringLiteral("getAppointmentList")).value(QLatin1StringView("selDate")).isNull());
        QVERIFY(f.services()
                    .lastBody(QStringLiteral("get_dropdown_counts_2"))
                    .value(QLatin1StringView("selDate"))
                    .isNull());
        QCOMPARE(dayField->text(), QString());
        QCOMPARE(clear->toolTip(), QStringLiteral("Refresh"));
        QTRY_VERIFY(f.cardNames().contains(QStringLiteral("Emma Johnson")));
        QVERIFY(f.cardNames().contains(QStringLiteral("Amelia Harris")));
        // Newest day first, under one header each.
        QList<QWidget*> headers = f.visible(QStringLiteral("dayHeaderLabel"));
        // With no day chosen, today's and yesterday's rows each get one day header, and today's
        // comes first.
        QCOMPARE(headers.size(), 2);
        QCOMPARE(qobject_cast<QLabel*>(headers.first())->text(),
                 DateTypes::toChatDate(QDateTime(Clock::now().date(), QTime(0, 0))));

        // The refresh form of the button reloads the same list of every day.
        const int reloads = f.server().countFor(QStringLiteral("get_dropdown_counts_2"));
        click(clear);
        QTRY_COMPARE(f.server().countFor(QStringLiteral("get_dropdown_counts_2")), reloads + 1);
        QVERIFY(
            f.services().lastBody(QStringLiteral("getAppointmentList")).value(QLatin1StringView("selDate")).isNull());
    }

    // Searching is case-insensitive ("EMMA" finds "Emma Johnson") and filters the cards already
    // loaded, so the baseline load count is taken after typing.
    void searchFiltersEveryReloadAndRecheck() {
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        auto* search = f.find<QLineEdit>(QStringLiteral("searchField"));
        QTest::keyClicks(search, QStringLiteral("EMMA"));
        QCOMPARE(f.cardNames(), QStringList{QStringLiteral("Emma Johnson")});
        const int loads = f.server().countFor(QStringLiteral("get_dropdown_counts_2"));

        // A visit that arrives on the server shows at the next re-check, still filtered.
        QJsonObject added = sampleRow(QStringLiteral("140"));
        added.insert(QStringLiteral("patient_name"), QStringLiteral("Jemma Stone"));
        // replaceAppointment adds row 140 to the fixture's home data; the next re-check brings it
        // in, and "Jemma Stone" passes the search because it contains "emma".
        f.home().replaceAppointment(added);
        QTRY_COMPARE(f.cardNames(), (QStringList{QStringLiteral("Emma Johnson"), QStringLiteral("Jemma Stone")}));
        // An unchanged counters count shows that the new card came from a re-check, not from a
        // full reload.
        QCOMPARE(f.server().countFor(QStringLiteral("get_dropdown_counts_2")), loads);

        search->clear();
        QTest::keyClicks(search, QStringLiteral("zzz"));
        // A search that matches nothing shows exactly one noRecordsLabel and no cards.
        QCOMPARE(f.visible(QStringLiteral("noRecordsLabel")).size(), 1);
        QVERIFY(f.cardNames().isEmpty());

        search->clear();
        // Emptying the search brings back the whole list, including the row added by the re-check.
        QVERIFY(f.cardNames().contains(QStringLiteral("Noah Williams")));
        QVERIFY(f.cardNames().contains(QStringLiteral("Jemma Stone")));
    }

    // While offline, choosing a filter shows a connection banner and the filter falls back to All.
    // The add button shows an offline banner instead of opening the form. Neither action starts a
    // reload.
    void offlineFilterAndAddOnlyWarn() {
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        f.goOffline();
        const int loads = f.server().countFor(QStringLiteral("get_dropdown_counts_2"));
        auto* filter = f.find<QComboBox>(QStringLiteral("statusFilterComboBox"));
        QVERIFY(chooseFilter(filter, QStringLiteral("Read")));
        QTRY_VERIFY(f.bannerTexts().contains(QStringLiteral("Internet connection issue!")));
        QVERIFY(filter->currentText().startsWith(QStringLiteral("All (")));

        click(f.find<QToolButton>(QStringLiteral("addAppointmentButton")));
        QTRY_VERIFY(f.bannerTexts().contains(QStringLiteral("You're offline now !")));
        QVERIFY(!f.scope().tabs->showsAppointmentForm());
        QCOMPARE(f.server().countFor(QStringLiteral("get_dropdown_counts_2")), loads);
    }

    // A refusal and malformed JSON both count as an answer from the server and show
    // noRecordsLabel; only a dropped connection shows noNetworkLabel.
    void reloadTellsAnEmptyAnswerFromNoAnswer_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused: the server did answer") << "refused"
                                                        << "noRecordsLabel";
        QTest::newRow("not JSON: the server did answer") << "malformed"
                                                         << "noRecordsLabel";
        QTest::newRow("connection dropped: no answer") << "dropped"
                                                       << "noNetworkLabel";
    }

    void reloadTellsAnEmptyAnswerFromNoAnswer() {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        const QString list = QStringLiteral("getAppointmentList");
        if (answer == QLatin1String("refused")) {
            // The refusal is scripted as an action on the list endpoint that returns
            // StandInReply::refusal with the given message.
            f.server().addAction(list, QStringLiteral("ParlixNotes"), [](const StandInRequest&) {
                return StandInReply::refusal(QStringLiteral("No appointments found"));
            });
        } else {
            // "malformed" starts from a default fault and sets malformedJson; "dropped" uses
            // StandInFault::dropped() with malformedJson left false.
            StandInFault fault = answer == QLatin1String("malformed") ? StandInFault{} : StandInFault::dropped();
            fault.malformedJson = answer == QLatin1String("malformed");
            f.server().setFault(list, fault);
        }
        // Clearing the day forces a full reload, which hits the faulted list endpoint.
        click(f.find<QToolButton>(QStringLiteral("clearDayButton")));
        QTRY_COMPARE(f.visible(shown).size(), 1);
        QVERIFY(f.cardNames().isEmpty());
        // After either outcome the list spinner must be gone, so the empty and no-network labels
        // never appear next to it.
        QVERIFY(f.visible(QStringLiteral("listLoaderSpinner")).isEmpty());
    }

    // Delays the counters request once by 1000 ms so the full reload is slow enough to catch its
    // loader.
    void loadingShowsTheLargeLoader() {
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        StandInFault slow = StandInFault::delayed(std::chrono::milliseconds(1000));
        slow.times = 1;
        // Only a full reload asks for the counters, so the re-checks cannot take the delay.
        f.server().setFault(QStringLiteral("get_dropdown_counts_2"), slow);
        click(f.find<QToolButton>(QStringLiteral("clearDayButton")));
        QTRY_COMPARE(f.visible(QStringLiteral("listLoaderSpinner")).size(), 1);
        // At least 64 pixels wide: the large loader rather than a small one.
        QVERIFY(f.visible(QStringLiteral("listLoaderSpinner")).first()->width() >= 64);
        QVERIFY(f.cardNames().isEmpty());
        // A 10000 ms timeout waits well past the 1000 ms delay for the cards to come back.
        QTRY_VERIFY_WITH_TIMEOUT(!f.cardNames().isEmpty(), 10000);
        QVERIFY(f.visible(QStringLiteral("listLoaderSpinner")).isEmpty());
    }

    // 80 rows with ids 3000 to 3079, named "Patient 0" to "Patient 79", are set before openHome so
    // the first load already holds them all.
    void longDayBuildsCardsAsTheListScrolls() {
        HomeScreensFixture f;
        QJsonArray rows;
        for (int i = 0; i < 80; ++i) {
            QJsonObject row = sampleRow(QString::number(3000 + i));
            row.insert(QStringLiteral("patient_name"), QStringLiteral("Patient %1").arg(i));
            rows.append(row);
        }
        f.home().setAppointments(rows);
        QVERIFY(f.openHome());
        // Fewer than 40 cards are built at first, so cards far below the viewport have not been
        // created yet.
        QVERIFY2(f.visible(QStringLiteral("appointmentCard")).size() < 40, "cards far below the viewport wait");
        QVERIFY(f.cardOf(QStringLiteral("Patient 0")));

        QScrollBar* bar = f.find<QScrollArea>(QStringLiteral("appointmentScrollArea"))->verticalScrollBar();
        // Scrolling to the bottom makes the list build the last cards; QTRY waits for "Patient 79"
        // to appear.
        bar->setValue(bar->maximum());
        QTRY_VERIFY(f.cardOf(QStringLiteral("Patient 79")));
        QWidget* last = f.cardOf(QStringLiteral("Patient 79"));
        // The last row is index 79, so its id is 3000 + 79 = 3079.
        QCOMPARE(last->property("appointmentId").toString(), QStringLiteral("3079"));
        // A card built late must still carry a working menu and select its own appointment when
        // clicked.
        QVERIFY(!menuLabels(last).isEmpty());
        click(last);
        QTRY_VERIFY(f.scope().selection->state().has_value());
        QCOMPARE(f.scope().selection->state()->bookingappointment_id, QStringLiteral("3079"));
    }

    // The string columns map onto the row fields booktime_status, audioType, status, audio_status,
    // is_read and ehr_posted_status. uploading puts the row's id into LocalDatas::uploadingIds,
    // and labels is the expected menu in order.
    void cardMenuEntriesPerStatus_data() {
        QTest::addColumn<QString>("booked");
        QTest::addColumn<QString>("audioType");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("audioStatus");
        QTest::addColumn<QString>("isRead");
        QTest::addColumn<QString>("posted");
        QTest::addColumn<bool>("uploading");
        QTest::addColumn<QStringList>("labels");

        const QStringList restore{QStringLiteral("Restore")};
        const QStringList deleteOnly{QStringLiteral("Delete")};
        // Rows with a booked value of "0" or "2" offer Restore alone, whatever their other fields
        // hold.
        QTest::newRow("deleted completed visit: restore only") << "0"
                                                               << "record"
                                                               << "1"
                                                               << "3"
                                                               << "0"
                                                               << "1" << false << restore;
        QTest::newRow("deleted paused visit: restore only") << "2"
                                                            << "record"
                                                            << "2"
                                                            << "1"
                                                            << "1"
                                                            << "0" << false << restore;
        QTest::newRow("paused: delete only") << "1"
                                             << "record"
                                             << "2"
                                             << "1"
                                             << "0"
                                             << "0" << false << deleteOnly;
        QTest::newRow("failed notes: delete only") << "1"
                                                   << "record"
                                                   << "5"
                                                   << "3"
                                                   << "1"
                                                   << "0" << false << deleteOnly;
        QTest::newRow("no recording: delete only") << "1"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "1"
                                                   << "0" << false << deleteOnly;
        // A paused visit that is uploading still shows a menu, with Delete as its only entry.
        QTest::newRow("uploading paused visit keeps its menu") << "1"
                                                               << "upload"
                                                               << "2"
                                                               << "1"
                                                               << "1"
                                                               << "0" << true << deleteOnly;
        // The menu offers the opposite of the current state: is_read "0" gives "Unread" and
        // ehr_posted_status "0" gives "Posted in EHR"; the next row, read and posted, gives "Read"
        // and "Unpost in EHR".
        QTest::newRow("read completed, not posted")
            << "1"
            << "record"
            << "1"
            << "3"
            << "0"
            << "0" << false
            << QStringList{QStringLiteral("Unread"), QStringLiteral("Posted in EHR"), QStringLiteral("Delete")};
        QTest::newRow("unread completed dictation, posted")
            << "1"
            << "dictate"
            << "3"
            << "3"
            << "1"
            << "1" << false
            << QStringList{QStringLiteral("Read"), QStringLiteral("Unpost in EHR"), QStringLiteral("Delete")};
        QTest::newRow("loading visit") << "1"
                                       << "record"
                                       << "0"
                                       << "2"
                                       << "1"
                                       << "0" << false
                                       << QStringList{QStringLiteral("Read"), QStringLiteral("Posted in EHR"),
                                                      QStringLiteral("Delete")};
    }

    // Builds a single AppointmentCard in its own window, outside the home screen, so the menu
    // depends only on the row and on LocalDatas.
    void cardMenuEntriesPerStatus() {
        QFETCH(QString, booked);
        QFETCH(QString, audioType);
        QFETCH(QString, status);
        QFETCH(QString, audioStatus);
        QFETCH(QString, isRead);
        QFETCH(QString, posted);
        QFETCH(bool, uploading);
        QFETCH(QStringList, labels);

        QWidget window;
        test_support::AppFixture fixture(&window);
        // Registers a fresh LocalDatas, since both the card and the uploadingIds line below reach
        // it through getIt.
        serviceRegistry().registerSingleton(std::make_unique<LocalDatas>());
        QJsonObject row = sampleRow(QStringLiteral("120"));
        row.insert(QStringLiteral("booktime_status"), booked);
        // An empty column becomes JSON null for audioType and audio_status, but removes the status
        // key entirely, so both the null case and the absent case get exercised.
        row.insert(QStringLiteral("audioType"), audioType.isEmpty() ? QJsonValue() : QJsonValue(audioType));
        if (status.isEmpty())
            row.remove(QStringLiteral("status"));
        else
            row.insert(QStringLiteral("status"), status);
        row.insert(QStringLiteral("audio_status"), audioStatus.isEmpty() ? QJsonValue() : QJsonValue(audioStatus));
        row.insert(QStringLiteral("is_read"), isRead);
        row.insert(QStringLiteral("ehr_posted_status"), posted);
        if (uploading)
            getIt<LocalDatas>().uploadingIds = {QStringLiteral("120")};
        // fromJson returns an optional; QVERIFY makes sure the edited row still parses.
        const std::optional<AppointmentDetails> appointment = AppointmentDetails::fromJson(row);
        QVERIFY(appointment);

        // The card is parented to the window, so it is destroyed with it; the window is shown so
        // the menu can open.
        auto* card = new AppointmentCard(*appointment, &window);
        window.show();
        QCOMPARE(card->isUploading(), uploading);
        QCOMPARE(menuLabels(card), labels);
    }

    // Both 106 and 101 are marked as uploading; the card for 106 takes "Recorded Patient" only
    // when the upload model's appointment_id is 106, and otherwise keeps its own name, "Sophia
    // Davis".
    void uploadingCardTakesOnlyItsOwnUploadsName_data() {
        QTest::addColumn<QString>("uploadOf");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("the upload is this visit's") << "106"
                                                    << "Recorded Patient";
        QTest::newRow("the upload is another visit's") << "101"
                                                       << "Sophia Davis";
    }

    void uploadingCardTakesOnlyItsOwnUploadsName() {
        QFETCH(QString, uploadOf);
        QFETCH(QString, shownName);
        HomeScreensFixture f;
        LocalDatas& session = getIt<LocalDatas>();
        session.uploadingIds = {QStringLiteral("106"), QStringLiteral("101")};
        UploadAudioModel upload;
        upload.patientName = QStringLiteral("Recorded Patient");
        upload.appointment_id = uploadOf;
        session.uploadAudioModel = upload;
        QVERIFY(f.openHome());

        QWidget* card = f.cardOf(shownName);
        QVERIFY2(card, qPrintable(f.cardNames().join(QStringLiteral(", "))));
        // In both rows the card found belongs to appointment 106; only its shown name changes.
        QCOMPARE(card->property("appointmentId").toString(), QStringLiteral("106"));
        auto* icon = card->findChild<QWidget*>(QStringLiteral("cardStatusIcon"));
        QVERIFY(icon);
        // An uploading card shows the loading status icon.
        QCOMPARE(icon->property("statusKey").toString(), QStringLiteral("loading"));

        // Tapping an uploading card shows a wait banner and selects nothing; the short pause lets
        // a late selection surface before it is ruled out.
        click(card);
        QTRY_VERIFY(f.bannerTexts().contains(QStringLiteral("Uploading audio please wait...")));
        QTest::qWait(30);
        QVERIFY(!f.scope().selection->state());
    }

    // Only an unread completed visit sends a read request. Completed visits open the note panel. A
    // failed visit shows its message and is still selected. A visit in progress shows its message
    // and leaves the visit part with no selection.
    void tapOnACard_data() {
        QTest::addColumn<QString>("patient");
        QTest::addColumn<bool>("marksRead");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("workPane");
        QTest::addColumn<bool>("selects");

        QTest::newRow("unread completed visit: marked read, note panel, no banner") << "Noah Williams" << true << ""
                                                                                    << "soupNotePlaceholder" << true;
        QTest::newRow("read completed visit: note panel only") << "Emma Johnson" << false << ""
                                                               << "soupNotePlaceholder" << true;
        QTest::newRow("failed visit: its message, then the visit part")
            << "Isabella Wilson" << false << "Audio not clear"
            << "visitPartPlaceholder" << true;
        QTest::newRow("visit in progress: its message, no selection") << "Liam O'Brien" << false << "Audio uploaded"
                                                                      << "visitPartPlaceholder" << false;
    }

    void tapOnACard() {
        QFETCH(QString, patient);
        QFETCH(bool, marksRead);
        QFETCH(QString, banner);
        QFETCH(QString, workPane);
        QFETCH(bool, selects);
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        QWidget* card = f.cardOf(patient);
        QVERIFY2(card, qPrintable(f.cardNames().join(QStringLiteral(", "))));
        // The card's appointmentId property is what the read request must carry.
        const QString id = card->property("appointmentId").toString();

        click(card);
        if (marksRead) {
            QTRY_COMPARE(f.server().countFor(QStringLiteral("is_read_verification")), 1);
            const QJsonObject body = f.services().lastBody(QStringLiteral("is_read_verification"));
            QCOMPARE(body.value(QLatin1StringView("is_read_bookingappointment_id")).toString(), id);
            QCOMPARE(body.value(QLatin1StringView("action_type")).toString(), QStringLiteral("read"));
        }
        if (selects)
            QTRY_VERIFY(f.scope().selection->state().has_value());
        if (!banner.isEmpty())
            QTRY_VERIFY(f.bannerTexts().contains(banner));
        // A pause before the checks that something did not happen, so late banners or requests
        // have time to show.
        QTest::qWait(50);
        if (banner.isEmpty())
            QVERIFY(f.bannerTexts().isEmpty());
        if (!marksRead)
            QCOMPARE(f.server().countFor(QStringLiteral("is_read_verification")), 0);
        QCOMPARE(f.scope().selection->state().has_value(), selects);
        WorkPanePlaceholder* pane = shownWorkPane(f);
        QVERIFY(pane);
        QCOMPARE(pane->objectName(), workPane);
    }

    // Drives the selection bloc directly with rows taken from the fixture's home data, and checks
    // which work pane follows and whether it is reused.
    void selectionChoosesTheWorkPane() {
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        const HomeScreenScope scope = f.scope();
        const QJsonArray rows = f.home().appointments();
        const auto select = [&scope, &rows](const QString& name) {
            scope.selection->add(
                BetweenListAndRecordEvent{AppointmentDetails::fromJson(test_support::rowNamed(rows, name))});
        };

        select(QStringLiteral("Emma Johnson"));
        WorkPanePlaceholder* note = shownWorkPane(f);
        QCOMPARE(note->objectName(), QStringLiteral("soupNotePlaceholder"));
        // The note pane carries an identityKey tied to the selected appointment; the expected
        // values come from the fixture's rows.
        QCOMPARE(note->identityKey(), QStringLiteral("1001_p101"));
        // Selecting the same appointment again keeps the same pane object, while a different
        // appointment gets a new one.
        select(QStringLiteral("Emma Johnson"));
        QCOMPARE(shownWorkPane(f), note);
        select(QStringLiteral("Noah Williams"));
        QVERIFY(shownWorkPane(f) != note);
        QCOMPARE(shownWorkPane(f)->identityKey(), QStringLiteral("1002_p102"));

        // A paused visit opens the visit part with pausedData holding its patient, appointment and
        // audio ids; the next visit opens it without paused data.
        select(QStringLiteral("Sophia Davis"));
        WorkPanePlaceholder* visit = shownWorkPane(f);
        QCOMPARE(visit->objectName(), QStringLiteral("visitPartPlaceholder"));
        QVERIFY(visit->pausedData());
        QCOMPARE(visit->pausedData()->patientId, QStringLiteral("p106"));
        QCOMPARE(visit->pausedData()->appointmentId, QStringLiteral("106"));
        QCOMPARE(visit->pausedData()->audioId, QStringLiteral("1006"));
        select(QStringLiteral("Isabella Wilson"));
        QVERIFY(!shownWorkPane(f)->pausedData());

        // A completed visit wins over the open form.
        ChangeTab form;
        // Tab index 1 is the appointment form, which stays in place when Ethan Taylor is selected
        // and gives way when Emma Johnson is.
        form.index = 1;
        scope.tabs->add(form);
        select(QStringLiteral("Ethan Taylor"));
        QCOMPARE(f.visible(QStringLiteral("AppointmentCreationScreen")).size(), 1);
        select(QStringLiteral("Emma Johnson"));
        QCOMPARE(shownWorkPane(f)->objectName(), QStringLiteral("soupNotePlaceholder"));
        // ShowStatic followed by an empty selection falls back to the visit part.
        scope.tabs->add(ShowStatic{});
        scope.selection->add(BetweenListAndRecordEvent{std::nullopt});
        QCOMPARE(shownWorkPane(f)->objectName(), QStringLiteral("visitPartPlaceholder"));
    }

    // value is the menu entry's data. confirm answers the delete dialog, and serverForgets removes
    // the row on the server first. action is the request that must be sent, with actionType in its
    // body, and banner is the single message expected. "unread" still sends action_type read.
    void cardActions_data() {
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("serverForgets");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("actionType");
        QTest::addColumn<QString>("banner");

        QTest::newRow("read") << "Noah Williams"
                              << "read" << true << false << "is_read_verification"
                              << "read"
                              << "Added to Read";
        QTest::newRow("unread sends the read request") << "Emma Johnson"
                                                       << "unread" << true << false << "is_read_verification"
                                                       << "read"
                                                       << "Added to Unread";
        QTest::newRow("post to the EHR") << "Emma Johnson"
                                         << "posted in ehr" << true << false << "is_read_verification"
                                         << "post_hr"
                                         << "Added to Posted in EHR";
        QTest::newRow("delete confirmed") << "Sophia Davis"
                                          << "delete" << true << false << "deleteSoapNote"
                                          << ""
                                          << "Deleted Successfully.";
        QTest::newRow("delete declined") << "Sophia Davis"
                                         << "delete" << false << false << ""
                                         << ""
                                         << "";
        QTest::newRow("refused delete shows the server's words only") << "Sophia Davis"
                                                                      << "delete" << true << true << "deleteSoapNote"
                                                                      << ""
                                                                      << "Appointment not found";
        QTest::newRow("refused read shows the server's words only") << "Noah Williams"
                                                                    << "read" << true << true << "is_read_verification"
                                                                    << "read"
                                                                    << "Appointment not found";
    }

    // The callback checks the delete dialog's wording and that it cannot be dismissed from
    // outside; only a delete entry triggers it.
    void cardActions() {
        QFETCH(QString, patient);
        QFETCH(QString, value);
        QFETCH(bool, confirm);
        QFETCH(bool, serverForgets);
        QFETCH(QString, action);
        QFETCH(QString, actionType);
        QFETCH(QString, banner);

        HomeScreensFixture f;
        QVERIFY(f.openHome());
        f.answerDialog = [confirm](const DialogRequest& request) {
            QCOMPARE(request.title, QStringLiteral("Are you sure you want to delete?"));
            QCOMPARE(request.okText, QStringLiteral("Confirm"));
            QCOMPARE(request.cancelText, QStringLiteral("Cancel"));
            QVERIFY(!request.barrierDismissible);
            confirm ? request.pressOk() : request.pressCancel();
        };
        auto* search = f.find<QLineEdit>(QStringLiteral("searchField"));
        // Types the first word of the name (for example "Sophia" from "Sophia Davis") so the card
        // is in the filtered list and the tests can check whether the search is kept.
        QTest::keyClicks(search, patient.section(QLatin1Char(' '), 0, 0));
        QWidget* card = f.cardOf(patient);
        QVERIFY(card);
        const QString id = card->property("appointmentId").toString();
        // Removing the row from the fixture's home data before acting makes the server answer
        // "Appointment not found".
        if (serverForgets) {
            QJsonArray rows;
            for (const QJsonValue& row : f.home().appointments())
                if (row.toObject().value(QLatin1StringView("bookingappointment_id")).toString() != id)
                    rows.append(row);
            f.home().setAppointments(rows);
        }
        // Counters baseline: a declined deletion must add at least one full reload, and every
        // other path at least two.
        const int counts = f.server().countFor(QStringLiteral("get_dropdown_counts_2"));

        QVERIFY(chooseMenuEntry(card, value));
        // Every path past the offline check ends with a full reload, a declined deletion too.
        QTRY_VERIFY(f.server().countFor(QStringLiteral("get_dropdown_counts_2")) >=
                    counts + (action.isEmpty() ? 1 : 2));
        // At least one loader was recorded and none is still showing.
        QTRY_VERIFY(!f.loaders.isEmpty() && !f.loaderShown());
        // A declined deletion sends nothing, asked exactly one dialog and keeps the search; every
        // other path sends one request with the card's id and clears the search.
        if (action.isEmpty()) {
            QCOMPARE(f.server().countFor(QStringLiteral("deleteSoapNote")), 0);
            QCOMPARE(f.dialogs.size(), 1);
            QCOMPARE(search->text(), patient.section(QLatin1Char(' '), 0, 0));
        } else {
            QCOMPARE(f.server().countFor(action), 1);
            const QJsonObject body = f.services().lastBody(action);
            if (action == QLatin1String("deleteSoapNote")) {
                QCOMPARE(body.value(QLatin1StringView("AppointmentId")).toString(), id);
            } else {
                QCOMPARE(body.value(QLatin1StringView("is_read_bookingappointment_id")).toString(), id);
                QCOMPARE(body.value(QLatin1StringView("action_type")).toString(), actionType);
            }
            QCOMPARE(search->text(), QString());
        }
        // With no banner expected, wait and require none; otherwise exactly that one banner, so a
        // refused action shows only the server's words.
        if (banner.isEmpty()) {
            QTest::qWait(50);
            QCOMPARE(f.bannerTexts(), QStringList());
        } else {
            QTRY_COMPARE(f.bannerTexts(), QStringList{banner});
        }
    }

    void leaveSequence_data() {
        QTest::addColumn<bool>("recorder");
        QTest::newRow("new-appointment form open") << false;
        QTest::newRow("recorder open") << true;
    }

    // Records, in order, each tabs, startVisit and selection state change, so the exact order of
    // the leave steps can be compared.
    void leaveSequence() {
        QFETCH(bool, recorder);
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        const HomeScreenScope scope = f.scope();
        QStringList events;
        // Each connection uses the bloc as its context, so it goes away with the bloc; the lambdas
        // write into the local events list by reference.
        connect(scope.tabs, &HomeScreenPcBloc::stateChanged, scope.tabs, [&events, &scope] {
            const auto* tab = std::get_if<CurrentTab>(&scope.tabs->state());
            events << (tab ? QStringLiteral("tab %1").arg(tab->index) : QStringLiteral("static"));
        });
        connect(scope.startVisit, &PCStartVisitBloc::stateChanged, scope.startVisit, [&events, &scope] {
            if (std::holds_alternative<StartVisitInitial>(scope.startVisit->state()))
                events << QStringLiteral("visit start");
        });
        connect(scope.selection, &BetweenListAndRecordBloc::stateChanged, scope.selection, [&events, &scope] {
            events << (scope.selection->state() ? QStringLiteral("selected") : QStringLiteral("no selection"));
        });
        QVERIFY(f.visible(QStringLiteral("leaveGuard")).isEmpty());

        // Either a record start that shows the recorder, or the add button, whose steps go tab 0,
        // visit start, no selection, then tab 1.
        if (recorder) {
            StartVisit start;
            start.kind = RecordTypes::record;
            scope.startVisit->add(start);
            QTRY_VERIFY(scope.startVisit->showsRecorder());
        } else {
            click(f.find<QToolButton>(QStringLiteral("addAppointmentButton")));
            QCOMPARE(events, (QStringList{QStringLiteral("tab 0"), QStringLiteral("visit start"),
                                          QStringLiteral("no selection"), QStringLiteral("tab 1")}));
            QCOMPARE(f.visible(QStringLiteral("AppointmentCreationScreen")).size(), 1);
        }
        // Both paths put up the leave guard over the list.
        QCOMPARE(f.visible(QStringLiteral("leaveGuard")).size(), 1);
        events.clear();

        // Cancelling the guard's question changes no state and leaves the guard in place; the
        // question can change place and can be dismissed from outside.
        f.answerDialog = [](const DialogRequest& request) { request.pressCancel(); };
        click(f.find<QWidget>(QStringLiteral("leaveGuard")));
        QTRY_COMPARE(f.dialogs.size(), 1);
        const DialogRequest asked = f.dialogs.first();
        QCOMPARE(asked.title, QStringLiteral("Are you sure you want to go back?\n Any unsaved data may be lost"));
        QCOMPARE(asked.okText, QStringLiteral("Yes, go back"));
        QCOMPARE(asked.cancelText, QStringLiteral("No, stay"));
        QVERIFY(asked.changePlace);
        QVERIFY(asked.barrierDismissible);
        QTest::qWait(30);
        QVERIFY(events.isEmpty());
        QCOMPARE(f.visible(QStringLiteral("leaveGuard")).size(), 1);

        // Confirming repeats the first three steps of opening the form without tab 1, removes the
        // guard and returns to the visit part with no selection.
        f.answerDialog = [](const DialogRequest& request) { request.pressOk(); };
        click(f.find<QWidget>(QStringLiteral("leaveGuard")));
        QTRY_COMPARE(events, (QStringList{QStringLiteral("tab 0"), QStringLiteral("visit start"),
                                          QStringLiteral("no selection")}));
        QVERIFY(f.visible(QStringLiteral("leaveGuard")).isEmpty());
        QCOMPARE(shownWorkPane(f)->objectName(), QStringLiteral("visitPartPlaceholder"));
        QVERIFY(!scope.selection->state());
        // The cards can be used again.
        click(f.cardOf(QStringLiteral("Emma Johnson")));
        QTRY_VERIFY(scope.selection->state().has_value());
    }

    // The window must be active for focus and key events to be delivered, so the test waits for
    // activation before using the keyboard.
    void guardHoldsForTheKeyboard() {
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        f.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window()));
        auto* search = f.find<QLineEdit>(QStringLiteral("searchField"));
        auto* add = f.find<QToolButton>(QStringLiteral("addAppointmentButton"));
        click(add);
        QVERIFY(f.scope().tabs->showsAppointmentForm());
        QWidget* guard = f.find<QWidget>(QStringLiteral("leaveGuard"));
        QWidget* pane = f.find<QWidget>(QStringLiteral("existingListPart"));

        // Focus that lands in the pane goes to the guard; typing into the pane's controls, or tabbing
        // through them, changes nothing.
        const int loads = f.server().countFor(QStringLiteral("get_dropdown_counts_2"));
        // Focus set on the search field ends up on the guard instead.
        search->setFocus();
        QCOMPARE(QApplication::focusWidget(), guard);
        QTest::keyClicks(search, QStringLiteral("emma"));
        QTest::keyClick(f.find<QComboBox>(QStringLiteral("statusFilterComboBox")), Qt::Key_Down);
        // Twelve Tab presses never move focus into the guarded list pane.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(!pane->isAncestorOf(QApplication::focusWidget()), "Tab reached a control under the guard");
        }
        QCOMPARE(search->text(), QString());
        QVERIFY(f.dialogs.isEmpty());

        // The keys that press a control ask the question, once per press.
        f.answerDialog = [](const DialogRequest& request) { request.pressCancel(); };
        // Space on a guarded button asks the leave question; cancelling keeps the form.
        QTest::keyClick(add, Qt::Key_Space);
        QTRY_COMPARE(f.dialogs.size(), 1);
        QCOMPARE(f.dialogs.first().okText, QStringLiteral("Yes, go back"));
        QVERIFY(f.scope().tabs->showsAppointmentForm());
        f.answerDialog = [](const DialogRequest& request) { request.pressOk(); };
        // Return on the guard, answered Yes, leaves the form; this makes two dialogs in total, one
        // per press.
        guard->setFocus();
        QTest::keyClick(guard, Qt::Key_Return);
        QTRY_VERIFY(!f.scope().tabs->showsAppointmentForm());
        QCOMPARE(f.dialogs.size(), 2);
        QTest::qWait(30);
        // Leaving the form triggers no full reload.
        QCOMPARE(f.server().countFor(QStringLiteral("get_dropdown_counts_2")), loads);

        // Unguarded, the pane takes keys again.
        QTRY_VERIFY(f.visible(QStringLiteral("leaveGuard")).isEmpty());
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("emma"));
        QCOMPARE(f.cardNames(), QStringList{QStringLiteral("Emma Johnson")});
    }

    // A dictate start enters StartVisitLoading; leaving during that wait must end in the initial
    // state without a recorder or a guard.
    void leavingDuringTheStartWaitShowsNoRecorder() {
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        const HomeScreenScope scope = f.scope();
        StartVisit start;
        start.kind = RecordTypes::dictate;
        scope.startVisit->add(start);
        QVERIFY(std::holds_alternative<StartVisitLoading>(scope.startVisit->state()));
        scope.leaveVisit();
        QTest::qWait(100); // ten times the scaled start wait
        QVERIFY(std::holds_alternative<StartVisitInitial>(scope.startVisit->state()));
        QVERIFY(f.visible(QStringLiteral("leaveGuard")).isEmpty());
    }
};

// QTEST_MAIN supplies main(), which creates the application and runs every test; the moc include
// is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestHomeScreens)
#include "test_home_screens.moc"
