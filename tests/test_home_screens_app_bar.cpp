/*
 * Exercises the home screen's app bar through HomeScreensFixture: the notifications bell with its
 * badge and poller, and the account menu's logout flow. The helpers at the top open the bell or
 * account menu by clicking, read what is shown, and compare it with what the fixture's server
 * holds. Each test builds its own fixture and calls openHome before it looks up any widget. QTRY_
 * macros are needed because the bell changes only after asynchronous getTicketNotify polls. Faults
 * set per action key on the server drive the no-answer, failed-answer and slow-answer paths.
 */
#include "home_screens_fixture.h"
#include "run_task.h"

#include "Services/hive_services.h"
#include "Services/recordings_folder.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/app_bar/custom_app_bar.h"
#include "Utils/app_bar/notifications_poller.h"
#include "Utils/app_bar/notifications_widget.h"
#include "Utils/navigator.h"

#include <QDir>
#include <QAction>
#include <QJsonObject>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>

// Lets StandInFault be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(StandInFault)

using test_support::click;
using test_support::HomeScreensFixture;
using test_support::runTask;

namespace {

// Clicks the bell and collects the text of every label named notificationTextLabel in the menu, in
// child order. It closes the menu so the next call opens a fresh one, and returns an empty list
// when no menu opened.
QStringList menuTexts(NotificationsWidget* bell) {
    click(bell);
    QStringList texts;
    if (QMenu* menu = bell->openMenu()) {
        for (QLabel* label : menu->findChildren<QLabel*>(QStringLiteral("notificationTextLabel")))
            texts.append(label->text());
        menu->close();
    }
    return texts;
}

// Keeps the server's order so the result compares directly with menuTexts; an entry without
// notifyTxt gives an empty string.
QStringList serverTexts(const QJsonArray& notifications) {
    QStringList texts;
    for (const QJsonValue& notification : notifications)
        texts.append(notification.toObject().value(QLatin1StringView("notifyTxt")).toString());
    return texts;
}

// Gives an empty string both when the badge label is missing and when it is hidden, so "no badge"
// always compares equal to QString().
QString badge(HomeScreensFixture& f) {
    auto* label = f.find<QLabel>(QStringLiteral("notificationBadge"));
    return label && label->isVisible() ? label->text() : QString();
}

// A recording waiting in the queue, written to disk first.
UploadAudioModel waitingRecording(const QString& path, bool picked) {
    // The file must exist so logOut can check which files survive; if writing fails the whole run
    // stops, because those checks would mean nothing.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("audio") != 5)
        qFatal("cannot write %s", qPrintable(path));
    UploadAudioModel model;
    // In logOut the picked entry is the file taken from disk, which logout must never delete.
    model.is_upload = picked;
    model.patientName = QStringLiteral("Queued Patient");
    model.patientType = QStringLiteral("New Patient");
    model.age = QStringLiteral("40");
    model.audioId = QStringLiteral("0");
    model.audioCompleted = true;
    model.recordedPath = path;
    return model;
}

// A failing QVERIFY or QCOMPARE here returns only from this helper; logOut keeps running and its
// own checks report as well.
void chooseLogout(HomeScreensFixture& f) {
    click(f.find<QWidget>(QStringLiteral("accountButton")));
    auto* bar = f.find<CustomAppBar>(QStringLiteral("customAppBar"));
    QMenu* menu = bar->openAccountMenu();
    QVERIFY(menu);
    QStringList labels;
    for (QAction* action : menu->actions())
        labels.append(action->text());
    // The account menu must list exactly these five entries, in this order.
    QCOMPARE(labels, (QStringList{QStringLiteral("Profile"), QStringLiteral("Tickets"), QStringLiteral("Feedback"),
                                  QStringLiteral("Change Passcode"), QStringLiteral("Logout")}));
    menu->findChild<QAction*>(QStringLiteral("logoutAction"))->trigger();
    menu->close();
}

} // namespace

class TestHomeScreensAppBar : public QObject {
    Q_OBJECT

private slots:
    void bellFollowsContentNotOnlyTheCount() {
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        auto* bell = f.find<NotificationsWidget>(QStringLiteral("notificationsBell"));
        // The first poll has to land before the menu is read; the sample inbox shows a badge of 3.
        QTRY_COMPARE(badge(f), QStringLiteral("3"));
        QCOMPARE(menuTexts(bell), serverTexts(f.home().notifications()));

        // One notification gives way to a new one: three again, with other contents.
        const QStringList before = serverTexts(f.home().notifications());
        // The count stays the same while the contents change, so the bell has to compare contents,
        // not just the count.
        f.home().advanceNotifications();
        const QStringList after = serverTexts(f.home().notifications());
        QCOMPARE(after.size(), before.size());
        QVERIFY(after != before);
        QTRY_COMPARE(menuTexts(bell), after);
        QCOMPARE(badge(f), QStringLiteral("3"));

        // A poll that got no answer keeps what the bell holds.
        f.server().setFault(QStringLiteral("getTicketNotify"), StandInFault::dropped());
        // Taken before waiting, so the next check proves at least three polls went unanswered
        // while the bell was watched.
        const int polls = f.server().countFor(QStringLiteral("getTicketNotify"));
        QTRY_VERIFY(f.server().countFor(QStringLiteral("getTicketNotify")) >= polls + 3);
        QCOMPARE(badge(f), QStringLiteral("3"));
        QCOMPARE(menuTexts(bell), after);

        // An entry opens the ticket list.
        f.server().clearFaults();
        click(bell);
        QMenu* menu = bell->openMenu();
        QVERIFY(menu);
        // Any entry leads to the ticket list, so the first one is enough.
        menu->actions().first()->trigger();
        QCOMPARE(f.navigator().currentRouteName(), QStringLiteral("/tickets_screen"));
    }

    // The server answered, just not with a success: that is an empty inbox, not a reason to keep the list.
    void answeredFailureEmptiesTheBell_data() {
        QTest::addColumn<StandInFault>("fault");
        QTest::addColumn<QJsonValue>("answer"); // undefined: the stand-in's own
        // A plain 500 with the server's own body.
        QTest::newRow("status 500") << StandInFault::withStatus(500) << QJsonValue();
        // No transport fault, but the answer says status error.
        QTest::newRow("refused") << StandInFault()
                                 << QJsonValue(QJsonObject{{"status", "error"}, {"message", "No notifications"}});
    }

    void answeredFailureEmptiesTheBell() {
        QFETCH(StandInFault, fault);
        QFETCH(QJsonValue, answer);
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        auto* bell = f.find<NotificationsWidget>(QStringLiteral("notificationsBell"));
        QTRY_COMPARE(badge(f), QStringLiteral("3"));

        f.server().setFault(QStringLiteral("getTicketNotify"), fault);
        // A body is given only for the refused row; the 500 row keeps the server's default answer.
        if (!answer.isUndefined())
            f.server().addAction(QStringLiteral("getTicketNotify"), QStringLiteral("ParlixNotes"),
                                 [answer](const StandInRequest&) { return StandInReply::json(answer); });
        // Both a hidden badge and an empty menu are required, not just one of them.
        QTRY_COMPARE(badge(f), QString());
        QCOMPARE(menuTexts(bell), QStringList());
    }

    void pollSkipsTicksWhileItsRequestIsOut() {
        HomeScreensFixture f;
        QVERIFY(f.openHome());
        auto* bell = f.find<NotificationsWidget>(QStringLiteral("notificationsBell"));
        QTRY_COMPARE(badge(f), QStringLiteral("3"));

        // Many poll periods pass while this one answer is held back.
        StandInFault slow = StandInFault::delayed(std::chrono::milliseconds(1500));
        slow.times = 1;
        int sentWhenApplied = -1;
        int sentBefore = -1;
        // countFor already counts the request being received, hence the minus one; only the first
        // request seen after connecting is recorded.
        connect(&f.server(), &StandInServer::requestReceived, this, [&](const QString& key) {
            if (key == QLatin1String("getTicketNotify") && sentBefore < 0)
                sentBefore = f.server().countFor(key) - 1;
        });
        // Captures how many requests had gone out at the moment the slow answer is applied.
        connect(bell->poller(), &NotificationsPoller::changed, this,
                [&] { sentWhenApplied = f.server().countFor(QStringLiteral("getTicketNotify")); });
        f.server().setFault(QStringLiteral("getTicketNotify"), slow);
        // New contents make sure the held-back answer raises changed when it arrives.
        f.home().advanceNotifications();

        // The 10 s limit covers the 1.5 s delay with room for many poll periods.
        QTRY_VERIFY_WITH_TIMEOUT(sentWhenApplied >= 0, 10000);
        // For example, if the slow request was the fifth, changed must fire with the count still
        // at five, which means no poll was sent while it was pending.
        QCOMPARE(sentWhenApplied, sentBefore + 1);
    }

    // Counts up to 100 are shown as they are and zero as nothing; from 101 the badge reads 99+.
    void badgeText_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("nine") << 9 << "9";
        QTest::newRow("ten") << 10 << "10";
        QTest::newRow("a hundred") << 100 << "100";
        QTest::newRow("more than a hundred") << 101 << "99+";
    }

    void badgeText() {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(NotificationsWidget::badgeText(count), text);
    }

    // The confirmation question is expected only when uploads are waiting; confirm is ignored in
    // the first row.
    void logOut_data() {
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("nothing waiting: no question") << false << true;
        QTest::newRow("recordings waiting, declined") << true << false;
        QTest::newRow("recordings waiting, confirmed") << true << true;
    }

    void logOut() {
        QFETCH(bool, waiting);
        QFETCH(bool, confirm);
        HomeScreensFixture f;
        HiveServices& hive = getIt<HiveServices>();
        // A stored token gives logout something to clear, which is checked at the end.
        QVERIFY(runTask(hive.storeJwtToken(QString::fromLatin1(test_support::HomeServicesFixture::kToken)))
                    .value_or(false));
        const QString folder = f.services().protocol().temporaryFolder();
        // Only files of the app's own recordings folder are ever deleted.
        const QString recorded = QDir(RecordingsFolder::path().value()).filePath(QStringLiteral("audio-1.m4a"));
        const QString picked = folder + QStringLiteral("/visit_from_disk.mp3");
        // Two queued uploads: one inside the recordings folder and one picked from the temporary
        // folder.
        if (waiting) {
            QVERIFY(runTask(hive.pendingUploads().storePendingUploadAudios(waitingRecording(recorded, false)))
                        .value_or(false));
            QVERIFY(runTask(hive.pendingUploads().storePendingUploadAudios(waitingRecording(picked, true)))
                        .value_or(false));
        }
        QVERIFY(f.openHome());
        // Answers the confirmation dialog and checks its title, which counts both queued
        // recordings.
        f.answerDialog = [confirm](const DialogRequest& request) {
            QCOMPARE(request.title, QStringLiteral("2 recordings are waiting for upload and will be discarded if you "
                                                   "log out. Log out anyway?"));
            confirm ? request.pressOk() : request.pressCancel();
        };

        chooseLogout(f);
        // Logout goes through when nothing waits or when the user confirms.
        const bool ends = !waiting || confirm;
        if (ends)
            QTRY_COMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/landing_screen")});
        else
            QTRY_COMPARE(f.dialogs.size(), 1);
        // A short pause lets any late navigation, dialog or deletion happen before the checks
        // below.
        QTest::qWait(30);

        QCOMPARE(f.dialogs.size(), waiting ? 1 : 0);
        QCOMPARE(f.navigator().currentRouteName(), ends ? QStringLiteral("/landing_screen") : QStringLiteral("/home"));
        // Once logout goes through, the token is gone both from memory and from storage.
        QCOMPARE(getIt<LocalDatas>().jwt.has_value(), !ends);
        QCOMPARE(hive.getJwtToken().has_value(), !ends);
        // The queue is emptied on logout, and with nothing waiting it was empty to begin with.
        QCOMPARE(hive.pendingUploads().getPendingUploadAudios().size(), waiting && !confirm ? 2 : 0);
        if (waiting) {
            // Only the file in the recordings folder is deleted, and only once logout is
            // confirmed.
            QCOMPARE(QFile::exists(recorded), !confirm);
            QVERIFY2(QFile::exists(picked), "a picked file is never deleted");
        }
    }
};

// Builds the QApplication and runs every private slot as a test function.
QTEST_MAIN(TestHomeScreensAppBar)
#include "test_home_screens_app_bar.moc"
