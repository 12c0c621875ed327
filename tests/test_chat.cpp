#include "chat_fixture.h"
#include "run_task.h"

#include "Bloc/home_screen_pc/chat_open_bloc.h"
#include "Bloc/pc_chat/chat_data_bloc.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/chat_listener.h"
#include "Utils/delays.h"
#include "Views/pc_chat/chat_container.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace test_support;

namespace {

// Upper bound for every QTRY wait in milliseconds; each wait ends as soon as its condition holds.
constexpr int kWait = 10000;

// Fixed times on two days, so the history produces two day separators in the rows.
const QDateTime kYesterday(QDate(2025, 3, 11), QTime(9, 0));
const QDateTime kToday(QDate(2025, 3, 12), QTime(8, 15));

// The first field marks the provider's own messages, shown as "me:" rows; false gives "scribe:"
// rows.
void useShortHistory(StandInChat& chat) {
    chat.setHistory({
        {false, {}, QStringLiteral("Good morning!"), kYesterday, 1},
        {true, {}, QStringLiteral("Morning, the list is up."), kYesterday.addSecs(120), 1},
        {false, {}, QStringLiteral("The 9:00 note is ready."), kToday, 1},
    });
}

// Expected client frame for a sent text. The text is inserted raw by arg with no JSON escaping, so
// it only suits texts without quotes or backslashes.
QString sentFrame(const QString& text) {
    return QStringLiteral("{\"receiver\":\"41\",\"msg\":\"%1\"}").arg(text);
}

} // namespace

class TestChat : public QObject {
    Q_OBJECT

private slots:
    void historyThenLiveMessagesBothWays() {
        ChatFixture f;
        useShortHistory(f.chat());
        QVERIFY(f.openHome());
        f.toggleChat();
        QTRY_COMPARE_WITH_TIMEOUT(f.page(), QStringLiteral("chatLoadedPage"), kWait);

        // The history request names the provider 17 as sender and the scribe 41 as receiver, and
        // the socket path ends with the provider's id.
        const StandInRequest history = *f.server().lastRequestFor(QStringLiteral("getConversation"));
        QCOMPARE(history.field(QStringLiteral("sender")), QStringLiteral("17"));
        QCOMPARE(history.field(QStringLiteral("receiver")), QStringLiteral("41"));
        QCOMPARE(f.chat().upgradePaths(), QStringList{QStringLiteral("/websock/notewise/17")});
        QCOMPARE(f.label(QStringLiteral("chatScribeNameLabel"))->text(), QStringLiteral("Jordan Lee"));
        QCOMPARE(f.rows(),
                 (QStringList{QStringLiteral("day:Mar 11, 2025"), QStringLiteral("scribe:Good morning!"),
                              QStringLiteral("me:Morning, the list is up."), QStringLiteral("day:Mar 12, 2025"),
                              QStringLiteral("scribe:The 9:00 note is ready.")}));

        // Sent as typed, blanks included; nothing is listed until the server sends the message back.
        f.chat().setAnswerDelay(std::chrono::milliseconds(50));
        // The leading and trailing blanks must survive into the sent frame.
        f.field()->setText(QStringLiteral(" Patient in room 2 "));
        QTest::keyClick(f.field(), Qt::Key_Return);
        // The field clears at once, before the server echoes the message back.
        QCOMPARE(f.field()->text(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(f.chat().receivedFrames(),
                                  QStringList{sentFrame(QStringLiteral(" Patient in room 2 "))}, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(f.rows().contains(QStringLiteral("me: Patient in room 2 ")), kWait);
        // After the echo, the server's scripted answer arrives as the last row.
        QTRY_COMPARE_WITH_TIMEOUT(f.rows().constLast(),
                                  QStringLiteral("scribe:") + QString::fromLatin1(StandInChat::kScribeAnswer), kWait);

        // The button sends too; an empty field sends nothing.
        click(f.sendButton());
        // Blanks only are not empty, so this text is sent.
        f.field()->setText(QStringLiteral("   "));
        click(f.sendButton());
        // Two frames in all, the first message and the blanks; the click on the cleared field
        // added none.
        QTRY_COMPARE_WITH_TIMEOUT(f.chat().receivedFrames().size(), 2, kWait);
        QCOMPARE(f.chat().receivedFrames().constLast(), sentFrame(QStringLiteral("   ")));
    }

    void framesOutsideTheConversationAreDropped_data() {
        QTest::addColumn<QString>("frame");
        const QDateTime now = QDateTime::currentDateTime();
        // frameFor takes the sender, then the receiver; only 41 to 17 belongs to this
        // conversation.
        QTest::newRow("another provider") << StandInChat::frameFor("41", "99", "not yours", now);
        QTest::newRow("another scribe") << StandInChat::frameFor("42", "17", "not your scribe", now);
        QTest::newRow("provider to someone else") << StandInChat::frameFor("17", "42", "elsewhere", now);
        QTest::newRow("not JSON") << QStringLiteral("{\"msg\": {");
        QTest::newRow("no msg object") << QStringLiteral("{\"msg\": \"hello\"}");
        // The date member is the one left out.
        QTest::newRow("a member missing")
            << QStringLiteral("{\"msg\": {\"sender_id\": \"41\", \"receiver_id\": \"17\", \"message\": \"x\"}}");
        QTest::newRow("a number for a text")
            << QStringLiteral("{\"msg\": {\"sender_id\": 41, \"receiver_id\": \"17\", \"message\": \"x\", "
                              "\"date\": \"2025-03-12T08:00:00Z\"}}");
    }

    // A bad frame must add no row and must not stop the socket from delivering later frames.
    void framesOutsideTheConversationAreDropped() {
        QFETCH(QString, frame);
        ChatFixture f;
        useShortHistory(f.chat());
        QVERIFY(f.openHome());
        f.toggleChat();
        QTRY_COMPARE_WITH_TIMEOUT(f.page(), QStringLiteral("chatLoadedPage"), kWait);
        const QStringList before = f.rows();

        f.chat().sendFrame(frame);
        // A good frame after it still arrives, placed by its date: before today's message, on its day.
        f.chat().sendFrame(StandInChat::frameFor("41", "17", "late one", kToday.addSecs(-60)));
        QTRY_COMPARE_WITH_TIMEOUT(f.rows().size(), before.size() + 1, kWait);
        QStringList expected = before;
        // Dated one minute before today's message, the late frame goes right before the last row,
        // after today's day separator.
        expected.insert(expected.size() - 1, QStringLiteral("scribe:late one"));
        QCOMPARE(f.rows(), expected);
    }

    // When the server drops the socket, the status label shows "Disconnected" and sending is
    // disabled, while the shown rows stay as they were.
    void serverClosingMidConversationKeepsTheText() {
        ChatFixture f;
        QVERIFY(f.openHome());
        f.toggleChat();
        QTRY_COMPARE_WITH_TIMEOUT(f.page(), QStringLiteral("chatLoadedPage"), kWait);
        QVERIFY(f.label(QStringLiteral("chatStatusLabel"))->isHidden());
        const QStringList shown = f.rows();

        f.chat().closeConnections();
        QTRY_VERIFY_WITH_TIMEOUT(f.label(QStringLiteral("chatStatusLabel"))->isVisible(), kWait);
        QCOMPARE(f.label(QStringLiteral("chatStatusLabel"))->text(), QStringLiteral("Disconnected"));
        QVERIFY(!f.sendButton()->isEnabled());
        QCOMPARE(f.rows(), shown);

        f.field()->setText(QStringLiteral("draft for later"));
        QTest::keyClick(f.field(), Qt::Key_Return);
        click(f.sendButton());
        // Neither Return nor the disabled button sent or cleared the draft.
        QCOMPARE(f.field()->text(), QStringLiteral("draft for later"));
        QVERIFY(f.chat().receivedFrames().isEmpty());

        // Closing and opening the panel connects again.
        f.toggleChat();
        // The panel is destroyed when it is toggled closed, which is what lets the next toggle
        // connect afresh.
        QTRY_VERIFY_WITH_TIMEOUT(!f.panel(), kWait);
        f.toggleChat();
        QTRY_COMPARE_WITH_TIMEOUT(f.page(), QStringLiteral("chatLoadedPage"), kWait);
        QVERIFY(f.sendButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(f.chat().openConnections(), 1, kWait);
        // Reconnecting makes a second upgrade and asks for the history a second time.
        QCOMPARE(f.chat().upgradePaths().size(), 2);
        QCOMPARE(f.server().countFor(QStringLiteral("getConversation")), 2);
    }

    // The panel's close button removes the panel, closes its one socket and sets the chat-open
    // bloc back to false.
    void closingThePanelClosesItsSocket() {
        ChatFixture f;
        QVERIFY(f.openHome());
        f.toggleChat();
        QTRY_COMPARE_WITH_TIMEOUT(f.page(), QStringLiteral("chatLoadedPage"), kWait);
        QCOMPARE(f.chat().openConnections(), 1);
        auto* close = f.panel()->findChild<QToolButton*>(QStringLiteral("chatCloseButton"));
        QVERIFY(close && close->isVisible());
        click(close);
        QTRY_VERIFY_WITH_TIMEOUT(!f.panel(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(f.chat().openConnections(), 0, kWait);
        QCOMPARE(f.screens().scope().chatOpen->state(), false);
    }

    void socketThatDoesNotOpen_data() {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("refused upgrade") << true;
        QTest::newRow("silent server") << false;
    }

    // Whether the upgrade is refused with 403 or never answered, the loader must end on the
    // failure label with kConnectFailedText.
    void socketThatDoesNotOpen() {
        QFETCH(bool, refuse);
        ChatFixture f;
        if (refuse)
            f.chat().refuseUpgrades(403);
        else
            f.chat().setSilent(true);
        QVERIFY(f.openHome());
        f.toggleChat();
        QTRY_COMPARE_WITH_TIMEOUT(f.chat().upgradePaths().size(), 1, kWait);
        // The 15 s limit runs scaled: the loader ends with the error text.
        QTRY_COMPARE_WITH_TIMEOUT(f.page(), QStringLiteral("chatFailedLabel"), kWait);
        QCOMPARE(f.label(QStringLiteral("chatFailedLabel"))->text(), ChatDataBloc::kConnectFailedText);

        // With refusal and silence turned off, a new opening of the panel must load normally.
        f.chat().refuseUpgrades(0);
        f.chat().setSilent(false);
        f.toggleChat();
        QTRY_VERIFY_WITH_TIMEOUT(!f.panel(), kWait);
        f.toggleChat();
        QTRY_COMPARE_WITH_TIMEOUT(f.page(), QStringLiteral("chatLoadedPage"), kWait);
    }

    void noChatWithoutScribeOrProvider_data() {
        QTest::addColumn<bool>("scribeAssigned");
        QTest::addColumn<bool>("hasProfile");
        QTest::addColumn<QString>("providerId");
        QTest::newRow("no scribe assigned") << false << true << QStringLiteral("17");
        QTest::newRow("no profile") << true << false << QString();
        QTest::newRow("empty provider id") << true << true << QString();
        QTest::newRow("provider id null") << true << true << QStringLiteral("null");
    }

    // Each row removes one thing the chat needs: the scribe assignment (through a 500), the
    // profile, or a usable provider id ("" or "null"). Every row must end on "No chats available".
    void noChatWithoutScribeOrProvider() {
        QFETCH(bool, scribeAssigned);
        QFETCH(bool, hasProfile);
        QFETCH(QString, providerId);
        ChatFixture f;
        if (!scribeAssigned)
            f.server().setFault(QStringLiteral("getScribeAssign"), StandInFault::withStatus(500));
        if (hasProfile)
            getIt<LocalDatas>().userInfo->provider_id = providerId;
        else
            getIt<LocalDatas>().userInfo.reset();
        QVERIFY(f.openHome());
        f.toggleChat();
        QTRY_COMPARE_WITH_TIMEOUT(f.page(), QStringLiteral("chatErrorLabel"), kWait);
        QCOMPARE(f.label(QStringLiteral("chatErrorLabel"))->text(), QStringLiteral("No chats available"));
        // The name is still asked for; no socket is opened, so nothing ever goes to ".../null".
        QCOMPARE(f.server().countFor(QStringLiteral("getScribeChatDetails")), 1);
        QVERIFY(f.chat().upgradePaths().isEmpty());
    }

    // A failing details request leaves the panel loaded, showing the "Scribe" name and the
    // "default" picture, and the server's default picture path is then fetched once.
    void scribeWithoutNameShowsTheDefaults() {
        ChatFixture f;
        f.server().setFault(QStringLiteral("getScribeChatDetails"), StandInFault::withStatus(500));
        QVERIFY(f.openHome());
        f.toggleChat();
        QTRY_COMPARE_WITH_TIMEOUT(f.page(), QStringLiteral("chatLoadedPage"), kWait);
        QCOMPARE(f.label(QStringLiteral("chatScribeNameLabel"))->text(), QStringLiteral("Scribe"));
        QCOMPARE(f.label(QStringLiteral("chatAvatarLabel"))->property("picture").toString(), QStringLiteral("default"));
        // The server's own default picture is asked for.
        QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(ChatContainer::kDefaultPicturePath), 1, kWait);
    }

    // The marker is driven by checkMessageCount, called directly here; it shows only for a scribe
    // message that came after what was seen.
    void unreadMarkerWhileThePanelIsClosed() {
        ChatFixture f;
        useShortHistory(f.chat());
        QVERIFY(f.openHome());
        auto* marker = f.screens().find<QLabel>(QStringLiteral("chatUnreadMarker"));
        QVERIFY(marker);
        ChatListener& listener = getIt<ChatListener>();

        // Everything in the history was read before.
        QVERIFY(runTask(listener.checkMessageCount()));
        QVERIFY(!marker->isVisible());

        f.chat().scribeWrites(QStringLiteral("17"), QStringLiteral("Can you check the 10:30 note?"),
                              kToday.addSecs(3600));
        QVERIFY(runTask(listener.checkMessageCount()));
        QVERIFY(marker->isVisible());

        // Opening the panel shows the message and takes the marker away; nothing new, no marker.
        f.toggleChat();
        QTRY_COMPARE_WITH_TIMEOUT(f.page(), QStringLiteral("chatLoadedPage"), kWait);
        QVERIFY(!marker->isVisible());
        QVERIFY(f.rows().contains(QStringLiteral("scribe:Can you check the 10:30 note?")));
        f.toggleChat();
        QTRY_VERIFY_WITH_TIMEOUT(!f.panel(), kWait);
        QVERIFY(runTask(listener.checkMessageCount()));
        QVERIFY(!marker->isVisible());

        // A message of the provider's own raises nothing; the scribe's next one does.
        f.chat().setHistory(f.chat().history() << StandInChat::Message{true, QStringLiteral("17"),
                                                                       QStringLiteral("Yes"), kToday.addSecs(7200), 0});
        QVERIFY(runTask(listener.checkMessageCount()));
        QVERIFY(!marker->isVisible());
        f.chat().scribeWrites(QStringLiteral("17"), QStringLiteral("Done."), kToday.addSecs(7300));
        QVERIFY(runTask(listener.checkMessageCount()));
        QVERIFY(marker->isVisible());

        // Offline nothing is asked.
        const int asked = f.server().countFor(QStringLiteral("getConversation"));
        // With isInternetOn false, the check makes no getConversation request.
        getIt<LocalDatas>().isInternetOn = false;
        QVERIFY(runTask(listener.checkMessageCount()));
        QCOMPARE(f.server().countFor(QStringLiteral("getConversation")), asked);
    }
};

// QTEST_MAIN creates a full application, which the widget tests need.
QTEST_MAIN(TestChat)
#include "test_chat.moc"
