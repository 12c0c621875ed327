/*
 * Drives the ticket, chat, new-ticket and feedback screens against the fixture's server and checks
 * both the widgets shown and the requests the server recorded. Each test builds a TicketsFixture
 * and seeds or refuses endpoints through desk() or server(). It then opens a route, clicks or
 * types into widgets found by object name, and compares request bodies, headers and counts. The
 * fixture also collects shown refusals and banners, dialog requests and file-picker answers, so
 * tests can script a dialog and assert on what reached the user.
 */
#include "run_task.h"
#include "tickets_fixture.h"

#include "Bloc/tickets/ticket_chat_bloc.h"
#include "Models/ticket.h"
#include "Services/api_services.h"
#include "Services/service_registry.h"
#include "Utils/decorated_text_field.h"
#include "Utils/navigator.h"
#include "Views/tickets/create_ticket_screen.h"
#include "Views/tickets/feedback_screen.h"
#include "Views/tickets/ticket_chat_screen.h"
#include "Views/tickets/tickets_screen.h"

#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Needed so StandInFault can be a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(StandInFault)

using test_support::click;
using test_support::runTask;
using test_support::TicketsFixture;

namespace {

// Milliseconds given to every waiting check in this file.
constexpr int kWait = 5000;

QJsonObject ticketRow(const QString& id, const QJsonValue& status) {
    // Starts from the second sample ticket so every other field stays valid. The status is a
    // QJsonValue so rows can pass it as a number or as text.
    QJsonObject row = StandInTickets::sampleTickets().at(1).toObject();
    row.insert(QStringLiteral("ticket_id"), id);
    row.insert(QStringLiteral("ticket_status"), status);
    return row;
}

Ticket readTicket(const QJsonObject& row) {
    const std::optional<Ticket> ticket = Ticket::fromJson(row);
    // qFatal stops the whole test run, because no row can be checked without a parsed ticket.
    if (!ticket)
        qFatal("the sample ticket does not read");
    return *ticket;
}

QString chipStatus(QWidget* card) {
    return card->findChild<QLabel*>(QStringLiteral("ticketStatusChip"))->property("status").toString();
}

// The sample ticket 101 opened from the list.
TicketChatScreen* openFirstTicket(TicketsFixture& f) {
    f.open(QStringLiteral("/tickets_screen"));
    // value(0) yields nullptr when no card is shown, and the wait below then fails. The result is
    // nullptr on timeout, or when the current page is not a chat screen.
    click(f.allShown(QStringLiteral("ticketCard")).value(0));
    if (!QTest::qWaitFor([&f] { return f.shown<QLabel>(QStringLiteral("messageTextLabel")) != nullptr; }, kWait))
        return nullptr;
    return qobject_cast<TicketChatScreen*>(f.currentPage());
}

void typeInto(QLineEdit* line, const QString& text) {
    // Clearing by select-all and Delete goes through key events, so the field's validation reacts
    // as it would to typing.
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
}

} // namespace

class TestTickets : public QObject {
    Q_OBJECT

private slots:
    void ticketList_data();
    void ticketList();
    void ticketCardsShowTheirTicket();
    void attachmentAddress_data();
    void attachmentAddress();
    void attachmentGoesToServerWithToken();
    void tokenStaysWithServerHost();
    void conversationAndBackReloads();
    void replyButtonRules_data();
    void replyButtonRules();
    void replyAccepted();
    void replyRefused_data();
    void replyRefused();
    void newTicketMultipart_data();
    void newTicketMultipart();
    void newTicketNeedsTypeAndDescription();
    void newTicketRefusedKeepsForm_data();
    void newTicketRefusedKeepsForm();
    void feedbackSentAndShown();
    void feedbackRefusedOrEmpty_data();
    void feedbackRefusedOrEmpty();
};

void TestTickets::ticketList_data() {
    QTest::addColumn<QJsonArray>("tickets");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("shownMessages");

    // The card numbers must follow the server's order, not a sorted one.
    QTest::newRow("sample tickets in the server's order")
        << StandInTickets::sampleTickets() << false << QString()
        << QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")} << QStringList();
    QTest::newRow("none") << QJsonArray() << false << QString() << QStringList() << QStringList();
    QTest::newRow("refused with the server's words")
        << StandInTickets::sampleTickets() << true << QStringLiteral("Session expired") << QStringList()
        << QStringList{QStringLiteral("Session expired")};
    // With no words from the server the list shows the fallback text instead, and no card is
    // drawn.
    QTest::newRow("refused without words") << StandInTickets::sampleTickets() << true << QString() << QStringList()
                                           << QStringList{QStringLiteral("Something Went Wrong !")};
}

void TestTickets::ticketList() {
    QFETCH(QJsonArray, tickets);
    QFETCH(bool, refused);
    QFETCH(QString, refusal);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, shownMessages);
    TicketsFixture f;
    f.desk().setTickets(tickets);
    if (refused)
        f.desk().refuse(QStringLiteral("getTicket"), refusal.isEmpty() ? std::nullopt : std::optional(refusal));

    QVERIFY(qobject_cast<TicketsScreen*>(f.open(QStringLiteral("/tickets_screen"))));
    QCOMPARE(f.texts(QStringLiteral("ticketNumberLabel")), numbers);
    QCOMPARE(f.shown<QLabel>(QStringLiteral("noTicketsLabel")) != nullptr, numbers.isEmpty());
    QCOMPARE(f.messages().refusals, shownMessages);
    // The list is asked for with an empty JSON list, not an empty object.
    const std::optional<StandInRequest> request = f.server().lastRequestFor(QStringLiteral("getTicket"));
    QVERIFY(request);
    QCOMPARE(request->body, QByteArray("[]"));
    QCOMPARE(request->header("Authorization"), QByteArray("Bearer ticket-token"));
    // Opening the list asks exactly once.
    QCOMPARE(f.server().countFor(QStringLiteral("getTicket")), 1);
}

void TestTickets::ticketCardsShowTheirTicket() {
    TicketsFixture f;
    QJsonArray tickets = StandInTickets::sampleTickets();
    // Ticket 104 carries its status as the text "1", an URGENT priority and a description holding
    // markup.
    QJsonObject textStatus = ticketRow(QStringLiteral("104"), QStringLiteral("1"));
    textStatus.insert(QStringLiteral("priority_type"), QStringLiteral("URGENT"));
    textStatus.insert(QStringLiteral("issue_description"), QStringLiteral("<b>not bold</b>"));
    tickets.append(textStatus);
    f.desk().setTickets(tickets);
    f.open(QStringLiteral("/tickets_screen"));

    const QList<QWidget*> cards = f.allShown(QStringLiteral("ticketCard"));
    QCOMPARE(cards.size(), 4);
    QStringList statuses, chips, priorities, attachments;
    for (QWidget* card : cards) {
        statuses << chipStatus(card);
        chips << card->findChild<QLabel*>(QStringLiteral("ticketStatusChip"))->text();
        priorities << card->findChild<QLabel*>(QStringLiteral("priorityDot"))->property("priority").toString();
        attachments << (card->findChild<QToolButton*>(QStringLiteral("ticketAttachmentButton")) ? "yes" : "no");
    }
    // The chip shows the server's label, tinted by the status number; "1" as text is not a number.
    QCOMPARE(statuses, (QStringList{"pending", "inprogress", "closed", "closed"}));
    // The fourth card keeps the sample's "In Progress" label but is tinted closed, since its
    // status is text.
    QCOMPARE(chips, (QStringList{"Open", "In Progress", "Resolved", "In Progress"}));
    // URGENT is drawn as high, like the third sample.
    QCOMPARE(priorities, (QStringList{"low", "medium", "high", "high"}));
    QCOMPARE(attachments, (QStringList{"yes", "no", "no", "no"}));
    QCOMPARE(cards.first()->findChild<QLabel*>(QStringLiteral("ticketDateLabel"))->text(),
             QStringLiteral("03/10/2025 09:15 AM"));
    QCOMPARE(cards.first()->findChild<QLabel*>(QStringLiteral("ticketTypeLabel"))->text(),
             QStringLiteral("Type : Recording upload"));

    auto* description = cards.last()->findChild<QLabel*>(QStringLiteral("ticketDescriptionLabel"));
    // The description stays collapsed until its toggle is clicked.
    QVERIFY(!description->isVisibleTo(cards.last()));
    cards.last()->findChild<QToolButton*>(QStringLiteral("ticketDescriptionToggle"))->click();
    QVERIFY(description->isVisibleTo(cards.last()));
    // Plain-text format makes the tags show literally instead of bolding the text.
    QCOMPARE(description->textFormat(), Qt::PlainText);
    QCOMPARE(description->text(), QStringLiteral("<b>not bold</b>"));
}

void TestTickets::attachmentAddress_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("address");

    const QString base = QStringLiteral("https://api.example/NotewiseAiNotes/api/");
    QTest::newRow("plain") << "uploads/a.png" << base + "uploads/a.png";
    // A blank becomes %20 and a percent sign becomes %25.
    QTest::newRow("blank and percent") << "uploads/my shot 100%.png" << base + "uploads/my%20shot%20100%25.png";
    // The ? and # are encoded as %3F and %23, so no query or fragment is split off the path.
    QTest::newRow("query and fragment stay in the path") << "a.png?x=1#top" << base + "a.png%3Fx=1%23top";
    // Both rows are appended to the base path, so the host stays api.example.
    QTest::newRow("another host stays a path") << "//evil.example/a.png" << base + "//evil.example/a.png";
    QTest::newRow("a full address stays a path") << "https://evil.example/a.png" << base + "https://evil.example/a.png";
}

void TestTickets::attachmentAddress() {
    QFETCH(QString, path);
    QFETCH(QString, address);
    const QUrl url = ApiServices::ticketAttachmentUrl(QStringLiteral("https://api.example/NotewiseAiNotes/api/"), path);
    // Whatever the path, the host of the built address is the API host.
    QCOMPARE(url.host(), QStringLiteral("api.example"));
    QCOMPARE(url.toString(QUrl::FullyEncoded), address);
}

void TestTickets::attachmentGoesToServerWithToken() {
    TicketsFixture f;
    f.open(QStringLiteral("/tickets_screen"));
    const QString path = StandInTickets::attachmentServerPath(QStringLiteral("uploads/tickets/101/upload_stall.png"));
    click(f.shown<QToolButton>(QStringLiteral("ticketAttachmentButton")));
    // One click fetches the attachment once from the server path and shows it in a single content
    // dialog, with the bearer token attached.
    QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(path), 1, kWait);
    QCOMPARE(f.dialogs.size(), 1);
    QCOMPARE(f.dialogs.first().kind, DialogRequest::Kind::Content);
    QCOMPARE(f.server().lastRequestFor(path)->header("Authorization"), QByteArray("Bearer ticket-token"));
}

void TestTickets::tokenStaysWithServerHost() {
    TicketsFixture f;
    StandInServer other;
    QVERIFY(other.listen() != 0);
    other.setStaticFile(QStringLiteral("/a.png"), StandInTickets::samplePicture(), "image/png");
    // Same host name, another port: not the API server.
    QUrl foreign = other.baseUrl();
    foreign.setPath(QStringLiteral("/a.png"));
    const auto picture = runTask(getIt<ApiServices>().getTicketAttachment(foreign));
    // The outer optional is the task's result and the inner one the attachment, so both must hold
    // before the bytes are compared.
    QVERIFY(picture && *picture);
    QCOMPARE(**picture, StandInTickets::samplePicture());
    QVERIFY(other.lastRequestFor(QStringLiteral("/a.png")));
    // The picture arrives but the request carries no Authorization header.
    QVERIFY(!other.lastRequestFor(QStringLiteral("/a.png"))->hasHeader("Authorization"));
}

void TestTickets::conversationAndBackReloads() {
    TicketsFixture f;
    TicketChatScreen* chat = openFirstTicket(f);
    QVERIFY(chat);
    QCOMPARE(f.shown<QLabel>(QStringLiteral("pageTitleLabel"))->text(), QStringLiteral("Ticket 101"));
    QCOMPARE(f.texts(QStringLiteral("messageSenderLabel")),
             (QStringList{QStringLiteral("Dr. Avery Morgan"), QStringLiteral("Support")}));
    QCOMPARE(f.texts(QStringLiteral("messageTextLabel")).first(),
             QStringLiteral("Message : The upload stops at 90 % every time."));
    QCOMPARE(f.texts(QStringLiteral("ticketDescriptionLabel")),
             QStringList{QStringLiteral("Description : The upload of a visit recording stalls.")});
    const QJsonObject body = f.server().lastRequestFor(QStringLiteral("replyTicket"))->json.toObject();
    // The chat asks for the thread with the ticket id sent as a JSON number, 101, not as the
    // string "101".
    QVERIFY(body.value(QLatin1StringView("ticketid")).isDouble());
    QCOMPARE(body.value(QLatin1StringView("ticketid")).toInt(), 101);

    // Redrawing the page does not ask again; coming back to the list does reload it.
    chat->resize(chat->width() - 10, chat->height());
    chat->update();
    QCoreApplication::processEvents();
    // Resizing and repainting the chat must not fetch the thread again.
    QCOMPARE(f.server().countFor(QStringLiteral("replyTicket")), 1);
    click(f.shown<QToolButton>(QStringLiteral("backButton")));
    // Going back reopens the list, which makes a second getTicket request.
    QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(QStringLiteral("getTicket")), 2, kWait);
    QVERIFY(qobject_cast<TicketsScreen*>(f.currentPage()));
}

void TestTickets::replyButtonRules_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QJsonValue>("status");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");

    // Status 1 and 2 numbers keep the reply button shown and usable.
    QTest::newRow("pending") << "102" << QJsonValue(1) << true << true;
    QTest::newRow("in progress") << "102" << QJsonValue(2) << true << true;
    QTest::newRow("closed") << "102" << QJsonValue(3) << false << false;
    // A status given as text counts as closed, even when its text is a valid status.
    QTest::newRow("status as text is closed") << "102" << QJsonValue("2") << false << false;
    // An id that does not read fully as a number shows the button disabled: "T-12" has a prefix
    // and "12abc" trailing text.
    QTest::newRow("number that is not a number") << "T-12" << QJsonValue(1) << true << false;
    QTest::newRow("number with trailing text") << "12abc" << QJsonValue(2) << true << false;
}

void TestTickets::replyButtonRules() {
    QFETCH(QString, id);
    QFETCH(QJsonValue, status);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);
    TicketsFixture f;
    // The chat is opened directly with the ticket passed as the route's argument, skipping the
    // list.
    f.open(QStringLiteral("/ticket_chat_screen"), QVariant::fromValue(readTicket(ticketRow(id, status))));

    auto* button = f.currentPage()->findChild<QToolButton*>(QStringLiteral("ticketChatButton"));
    QVERIFY(button);
    QCOMPARE(button->isVisibleTo(f.currentPage()), shown);
    QCOMPARE(button->isEnabled(), enabled);
    if (!enabled) {
        // Nothing goes to the server for a ticket that cannot be answered, and no "ticket 0" is asked for.
        auto* bloc = qobject_cast<TicketChatScreen*>(f.currentPage())->bloc();
        // An empty first member is passed with the message, and the event is added straight to the
        // bloc rather than through the disabled button.
        bloc->add(SendTicketReply{{}, QStringLiteral("Any news?")});
        QCoreApplication::processEvents();
        QCOMPARE(f.server().countFor(QStringLiteral("send_ticket_reply")), 0);
        QVERIFY(!f.shown<QWidget>(QStringLiteral("ticketReplySheet")));
    }
    // The thread is fetched once only when the ticket's id reads as a number. The closed row has
    // id 102, so it still fetches once, while "T-12" and "12abc" fetch nothing.
    if (!TicketChatBloc::ticketNumber(readTicket(ticketRow(id, status))))
        QCOMPARE(f.server().countFor(QStringLiteral("replyTicket")), 0);
    else
        QCOMPARE(f.server().countFor(QStringLiteral("replyTicket")), 1);
}

void TestTickets::replyAccepted() {
    TicketsFixture f;
    QVERIFY(openFirstTicket(f));
    click(f.shown<QToolButton>(QStringLiteral("ticketChatButton")));
    auto* sheet = f.shown<QWidget>(QStringLiteral("ticketReplySheet"));
    QVERIFY(sheet);
    auto* line = sheet->findChild<QLineEdit*>(QStringLiteral("replyLineEdit"));
    auto* save = sheet->findChild<QPushButton*>(QStringLiteral("replySaveButton"));

    // Two characters are below the three-character minimum, so the error shows and saving sends
    // nothing.
    typeInto(line, QStringLiteral("ok"));
    QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("replyErrorLabel"))->text(),
             QStringLiteral("Input must be at least 3 characters long"));
    save->click();
    QCOMPARE(f.server().countFor(QStringLiteral("send_ticket_reply")), 0);

    typeInto(line, QStringLiteral("Yes"));
    // Return in the field submits like the save button.
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(QStringLiteral("send_ticket_reply")), 1, kWait);
    const std::optional<StandInRequest> sent = f.server().lastRequestFor(QStringLiteral("send_ticket_reply"));
    // The body's keys must come in this order.
    QCOMPARE(sent->jsonKeysInOrder(), (QStringList{"ticketid", "message", "dateTimeString"}));
    const QJsonObject body = sent->json.toObject();
    QVERIFY(body.value(QLatin1StringView("ticketid")).isDouble());
    QCOMPARE(body.value(QLatin1StringView("ticketid")).toInt(), 101);
    QCOMPARE(body.value(QLatin1StringView("message")).toString(), QStringLiteral("Yes"));
    QCOMPARE(body.value(QLatin1StringView("dateTimeString")).toString(), QStringLiteral("2025-03-12 10:30:15"));

    // Taken: the sheet goes, its field is empty, and the thread fetched again shows the reply.
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), kWait);
    QCOMPARE(line->text(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(QStringLiteral("replyTicket")), 2, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(f.texts(QStringLiteral("messageTextLabel")).size(), 3, kWait);
    QCOMPARE(f.texts(QStringLiteral("messageTextLabel")).last(), QStringLiteral("Message : Yes"));
}

void TestTickets::replyRefused_data() {
    QTest::addColumn<bool>("envelopeRefusal");
    QTest::addColumn<StandInFault>("fault");

    // Three ways to fail: a refusal inside the answer, an HTTP 500, and a dropped connection.
    QTest::newRow("refused in the answer") << true << StandInFault{};
    QTest::newRow("server error") << false << StandInFault::withStatus(500);
    QTest::newRow("connection dropped") << false << StandInFault::dropped();
}

void TestTickets::replyRefused() {
    QFETCH(bool, envelopeRefusal);
    QFETCH(StandInFault, fault);
    TicketsFixture f;
    QVERIFY(openFirstTicket(f));
    if (envelopeRefusal)
        f.desk().refuse(QStringLiteral("send_ticket_reply"), QStringLiteral("Ticket is locked"));
    else
        f.server().setFault(QStringLiteral("send_ticket_reply"), fault);
    click(f.shown<QToolButton>(QStringLiteral("ticketChatButton")));
    auto* sheet = f.shown<QWidget>(QStringLiteral("ticketReplySheet"));
    auto* line = sheet->findChild<QLineEdit*>(QStringLiteral("replyLineEdit"));
    typeInto(line, QStringLiteral("Still broken"));
    sheet->findChild<QPushButton*>(QStringLiteral("replySaveButton"))->click();

    auto* status = sheet->findChild<QLabel*>(QStringLiteral("replyStatusLabel"));
    QTRY_VERIFY_WITH_TIMEOUT(status->isVisible(), kWait);
    // Every kind of failure shows the same status text, keeps the sheet open with the typed text
    // and leaves save enabled.
    QCOMPARE(status->text(), QStringLiteral("Reply not sent"));
    QVERIFY(sheet->isVisible());
    QCOMPARE(line->text(), QStringLiteral("Still broken"));
    QVERIFY(sheet->findChild<QPushButton*>(QStringLiteral("replySaveButton"))->isEnabled());
    // No refetch follows a failed reply, so the thread count stays at the one from opening.
    QCOMPARE(f.server().countFor(QStringLiteral("replyTicket")), 1);

    // Closing and opening the sheet again keeps the text for another try.
    click(sheet->findChild<QToolButton*>(QStringLiteral("replyCloseButton")));
    QVERIFY(!sheet->isVisible());
    click(f.shown<QToolButton>(QStringLiteral("ticketChatButton")));
    QVERIFY(sheet->isVisible());
    QCOMPARE(line->text(), QStringLiteral("Still broken"));
}

void TestTickets::newTicketMultipart_data() {
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<bool>("removeIt");
    QTest::addColumn<int>("severity");

    // A severity of -1 leaves the combo box at its start.
    QTest::newRow("with a picture, severity untouched") << true << false << -1;
    QTest::newRow("without a picture, high") << false << false << 2;
    QTest::newRow("picture removed again, medium") << true << true << 1;
}

void TestTickets::newTicketMultipart() {
    QFETCH(bool, withPicture);
    QFETCH(bool, removeIt);
    QFETCH(int, severity);
    TicketsFixture f;
    // The file name holds a blank, so the multipart file name is checked as written.
    const QString picture = f.writePicture(QStringLiteral("screen shot.png"));
    f.open(QStringLiteral("/tickets_screen"));
    click(f.shown<QToolButton>(QStringLiteral("addTicketButton")));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<CreateTicketScreen*>(f.currentPage()), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(f.shown<QWidget>(QStringLiteral("createTicketForm")), kWait);

    click(f.shown<QLineEdit>(QStringLiteral("supportTypeLineEdit")));
    QVERIFY(f.shown<QWidget>(QStringLiteral("supportTypeSheet")));
    QCOMPARE(f.texts(QStringLiteral("categoryLabel")), (QStringList{"Recording", "Notes", "Account"}));
    for (QPushButton* issue : f.currentPage()->findChildren<QPushButton*>(QStringLiteral("issueButton")))
        if (issue->text() == QLatin1String("Audio quality"))
            issue->click();
    QVERIFY(!f.shown<QWidget>(QStringLiteral("supportTypeSheet")));
    QCOMPARE(f.shown<QLineEdit>(QStringLiteral("supportTypeLineEdit"))->text(), QStringLiteral("Audio quality"));
    if (severity >= 0)
        f.shown<QComboBox>(QStringLiteral("severityComboBox"))->setCurrentIndex(severity);

    if (withPicture) {
        f.picker.answers = {picture};
        click(f.shown<QPushButton>(QStringLiteral("addPictureButton")));
        QTRY_VERIFY_WITH_TIMEOUT(f.shown<QWidget>(QStringLiteral("picturePreview")), kWait);
        // While a picture is attached, the add button is replaced by its preview.
        QVERIFY(!f.shown<QPushButton>(QStringLiteral("addPictureButton")));
        // The picker was offered once, with only jpg and png.
        QCOMPARE(f.picker.offered, (QList<QStringList>{{"jpg", "png"}}));
        if (removeIt) {
            click(f.shown<QToolButton>(QStringLiteral("removePictureButton")));
            // Removing the picture brings the add button back and drops the preview.
            QTRY_VERIFY_WITH_TIMEOUT(f.shown<QPushButton>(QStringLiteral("addPictureButton")), kWait);
            QVERIFY(!f.shown<QWidget>(QStringLiteral("picturePreview")));
        }
    }
    f.shown<QPlainTextEdit>(QStringLiteral("descriptionTextEdit"))->setPlainText(QStringLiteral("Echo on playback"));
    click(f.shown<QWidget>(QStringLiteral("createTicketButton")));

    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TicketsScreen*>(f.currentPage()), kWait);
    // After success the app returns to the list and shows one success banner.
    QCOMPARE(f.messages().banners, QStringList{QStringLiteral("Ticket Created Successfully!")});
    const std::optional<StandInRequest> sent = f.server().lastRequestFor(QStringLiteral("createTicket"));
    QVERIFY(sent);
    QCOMPARE(sent->header("Authorization"), QByteArray("Bearer ticket-token"));
    const bool attached = withPicture && !removeIt;
    QStringList names{"dateTimeString", "support_type", "priority_type", "issue_description"};
    if (attached)
        names << "attachment_file";
    // The parts come in this order, and attachment_file is last and present only when a picture
    // was kept.
    QCOMPARE(sent->partNames(), names);
    QCOMPARE(sent->field(QStringLiteral("dateTimeString")), QStringLiteral("2025-03-12 10:30:15"));
    QCOMPARE(sent->field(QStringLiteral("support_type")), QStringLiteral("Audio quality"));
    // An untouched severity sends the first entry, since max(-1, 0) is 0; severity 2 sends
    // severities().at(2).
    QCOMPARE(sent->field(QStringLiteral("priority_type")), CreateTicketScreen::severities().at(std::max(severity, 0)));
    QCOMPARE(sent->field(QStringLiteral("issue_description")), QStringLiteral("Echo on playback"));
    if (attached) {
        const StandInPart* part = sent->part(QStringLiteral("attachment_file"));
        QCOMPARE(part->fileName, std::optional<QString>(QStringLiteral("screen shot.png")));
        // The uploaded part carries the whole file, byte for byte the sample picture.
        QCOMPARE(part->data.size(), QFileInfo(picture).size());
        QCOMPARE(part->data, StandInTickets::samplePicture());
    }
    // The list came back with the new ticket first.
    QTRY_COMPARE_WITH_TIMEOUT(f.texts(QStringLiteral("ticketNumberLabel")).value(0), QStringLiteral("104"), kWait);
    // Only when a picture was sent does the new first card offer an attachment button.
    QCOMPARE(f.allShown(QStringLiteral("ticketCard"))
                 .first()
                 ->findChildren<QToolButton*>(QStringLiteral("ticketAttachmentButton"))
                 .size(),
             attached ? 1 : 0);
}

void TestTickets::newTicketNeedsTypeAndDescription() {
    TicketsFixture f;
    f.open(QStringLiteral("/create_ticket_screen"));
    // Submitting the empty form shows both errors.
    click(f.shown<QWidget>(QStringLiteral("createTicketButton")));
    QCOMPARE(f.texts(QStringLiteral("supportTypeErrorLabel")), QStringList{QStringLiteral("Select Support Type")});
    QCOMPARE(f.texts(QStringLiteral("descriptionErrorLabel")),
             QStringList{QStringLiteral("Description must be filled !")});
    // Queued events run before counting, so a request sent late would still be seen.
    QCoreApplication::processEvents();
    QCOMPARE(f.server().countFor(QStringLiteral("createTicket")), 0);
    QVERIFY(qobject_cast<CreateTicketScreen*>(f.currentPage()));
}

void TestTickets::newTicketRefusedKeepsForm_data() {
    QTest::addColumn<bool>("envelopeRefusal");
    QTest::addColumn<StandInFault>("fault");

    QTest::newRow("refused in the answer") << true << StandInFault{};
    QTest::newRow("server error") << false << StandInFault::withStatus(500);
    // The row's fault is built field by field rather than from a named maker.
    QTest::newRow("not JSON") << false << StandInFault{std::chrono::milliseconds(0), false, false, 0, true};
}

void TestTickets::newTicketRefusedKeepsForm() {
    QFETCH(bool, envelopeRefusal);
    QFETCH(StandInFault, fault);
    TicketsFixture f;
    if (envelopeRefusal)
        f.desk().refuse(QStringLiteral("createTicket"), QStringLiteral("Try later"));
    else
        f.server().setFault(QStringLiteral("createTicket"), fault);
    CreateTicketScreen* page = qobject_cast<CreateTicketScreen*>(f.open(QStringLiteral("/create_ticket_screen")));
    QVERIFY(page);
    // Setting the text directly fills the support type without going through its sheet.
    f.shown<QLineEdit>(QStringLiteral("supportTypeLineEdit"))->setText(QStringLiteral("Billing"));
    f.shown<QPlainTextEdit>(QStringLiteral("descriptionTextEdit"))->setPlainText(QStringLiteral("Charged twice"));
    click(f.shown<QWidget>(QStringLiteral("createTicketButton")));

    // Each kind of failure shows the same refusal once, returns to the same page object and keeps
    // both fields, with no success banner.
    QTRY_COMPARE_WITH_TIMEOUT(f.messages().refusals,
                              QStringList{QStringLiteral("Ticket not created. Please try again.")}, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(f.shown<QWidget>(QStringLiteral("createTicketForm")), kWait);
    QCOMPARE(f.currentPage(), page);
    QCOMPARE(f.shown<QLineEdit>(QStringLiteral("supportTypeLineEdit"))->text(), QStringLiteral("Billing"));
    QCOMPARE(f.shown<QPlainTextEdit>(QStringLiteral("descriptionTextEdit"))->toPlainText(),
             QStringLiteral("Charged twice"));
    QVERIFY(f.messages().banners.isEmpty());
}

void TestTickets::feedbackSentAndShown() {
    TicketsFixture f;
    QVERIFY(qobject_cast<FeedbackScreen*>(f.open(QStringLiteral("/feedback_screen"))));
    QCOMPARE(f.texts(QStringLiteral("feedbackTextLabel")),
             QStringList{QStringLiteral("The new note layout is much easier to read.")});
    QCOMPARE(f.texts(QStringLiteral("feedbackDateLabel")), QStringList{QStringLiteral("03/05/2025")});

    QList<bool> openAfterSave;
    QString typed = QStringLiteral("ok");
    // The handler types whatever typed holds at the time, presses OK and records whether the
    // dialog is still open.
    f.answerDialog = [&](const DialogRequest& request) {
        auto* edit = request.content->findChild<QPlainTextEdit*>(QStringLiteral("feedbackTextEdit"));
        edit->setFocus();
        edit->setPlainText(typed);
        request.pressOk();
        openAfterSave << request.handle.isOpen();
    };
    click(f.shown<QToolButton>(QStringLiteral("addFeedbackButton")));
    QTRY_COMPARE_WITH_TIMEOUT(openAfterSave.size(), 1, kWait);
    // Too short: the dialog stayed open and nothing was sent.
    QCOMPARE(openAfterSave.first(), true);
    QCOMPARE(f.dialogs.first().title, QStringLiteral("Enter Feedback"));
    QCOMPARE(f.dialogs.first().okText, QStringLiteral("Save"));
    QCOMPARE(f.server().countFor(QStringLiteral("saveFeedbackSupport")), 0);

    // Changing typed changes what the same handler enters on the next click.
    typed = QStringLiteral("Add dark mode to print preview");
    click(f.shown<QToolButton>(QStringLiteral("addFeedbackButton")));
    QTRY_COMPARE_WITH_TIMEOUT(openAfterSave.size(), 2, kWait);
    QCOMPARE(openAfterSave.last(), false);
    QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(QStringLiteral("saveFeedbackSupport")), 1, kWait);
    const std::optional<StandInRequest> sent = f.server().lastRequestFor(QStringLiteral("saveFeedbackSupport"));
    // The keys come in this order, and accId is sent as the number 2.
    QCOMPARE(sent->jsonKeysInOrder(), (QStringList{"txtSupportContent", "accId", "dateTimeString"}));
    const QJsonObject body = sent->json.toObject();
    QCOMPARE(body.value(QLatin1StringView("txtSupportContent")).toString(), typed);
    QVERIFY(body.value(QLatin1StringView("accId")).isDouble());
    QCOMPARE(body.value(QLatin1StringView("accId")).toInt(), 2);
    QCOMPARE(body.value(QLatin1StringView("dateTimeString")).toString(), QStringLiteral("2025-03-12 10:30:15"));

    QTRY_COMPARE_WITH_TIMEOUT(f.texts(QStringLiteral("feedbackTextLabel")).size(), 2, kWait);
    QCOMPARE(f.texts(QStringLiteral("feedbackTextLabel")).first(), typed);
    // Saving fetches the list again, and the new entry is shown first.
    QCOMPARE(f.server().countFor(QStringLiteral("getFeedbackContent")), 2);

    // The next dialog opens with the text last sent.
    QString reopenedWith;
    f.answerDialog = [&](const DialogRequest& request) {
        // This handler only reads the field, so the dialog is left as opened.
        reopenedWith = request.content->findChild<QPlainTextEdit*>(QStringLiteral("feedbackTextEdit"))->toPlainText();
    };
    click(f.shown<QToolButton>(QStringLiteral("addFeedbackButton")));
    QTRY_COMPARE_WITH_TIMEOUT(reopenedWith, typed, kWait);
}

void TestTickets::feedbackRefusedOrEmpty_data() {
    QTest::addColumn<QJsonArray>("entries");
    QTest::addColumn<bool>("refuseSave");
    QTest::addColumn<QStringList>("shownMessages");

    QTest::newRow("no entries") << QJsonArray() << false << QStringList();
    QTest::newRow("save refused, list fetched again")
        << QJsonArray() << true << QStringList{QStringLiteral("Feedback is closed")};
}

void TestTickets::feedbackRefusedOrEmpty() {
    QFETCH(QJsonArray, entries);
    QFETCH(bool, refuseSave);
    QFETCH(QStringList, shownMessages);
    TicketsFixture f;
    f.desk().setFeedbacks(entries);
    if (refuseSave)
        f.desk().refuse(QStringLiteral("saveFeedbackSupport"), QStringLiteral("Feedback is closed"));
    auto* page = qobject_cast<FeedbackScreen*>(f.open(QStringLiteral("/feedback_screen")));
    QVERIFY(page);
    // An empty list shows the no-feedback label.
    QVERIFY(f.shown<QLabel>(QStringLiteral("noFeedbacksLabel")));
    if (refuseSave) {
        f.answerDialog = [](const DialogRequest& request) {
            request.content->findChild<QPlainTextEdit*>(QStringLiteral("feedbackTextEdit"))
                ->setPlainText(QStringLiteral("Great"));
            request.pressOk();
        };
        // The dialog is opened directly. The refused save still makes the page fetch the list
        // again, and the empty label stays.
        page->openDialog();
        QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(QStringLiteral("getFeedbackContent")), 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(f.shown<QLabel>(QStringLiteral("noFeedbacksLabel")), kWait);
    }
    // Only the refused save row shows the server's words, and the empty list alone shows nothing.
    QCOMPARE(f.messages().refusals, shownMessages);
}

QTEST_MAIN(TestTickets)
#include "test_tickets.moc"
