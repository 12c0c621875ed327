/*
 * Drives the note card widget end to end against a protocol fixture and its server. Each test
 * builds an EditorFixture, which installs note actions on the server, sets a token, registers the
 * Qt clipboard plugin, scales delays down to a hundredth and shows the window. Its destructor puts
 * the scale back. Cards get a fresh EditSoapNoteBloc for audio kAudio and section "Plan". Tests
 * press named tool buttons or send keys, then check the editor's plain text, cursor position,
 * visible widgets, requests counted by the server and the messages the fixture records. Each
 * data-driven slot pairs a _data table with a body that fetches its columns by name.
 */
#include "protocol_fixture.h"
#include "run_task.h"
#include "stand_in_note_actions.h"

#include "Bloc/edit_soap_note/edit_soap_note_bloc.h"
#include "Models/macros_model.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"
#include "Views/notes/new_expandable_widget.h"
#include "clipboard_bridge/qt_clipboard_bridge_plugin.h"
#include "plugin_registry.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

using test_support::ProtocolFixture;

namespace {

// Timeout in milliseconds for every QTRY_ wait in this file.
constexpr int kWait = 5000;
const QString kAudio = QStringLiteral("1002");
// Default card content; its plain text is the two items joined by one newline, as
// readOnlyUntilEdit checks.
const QString kPlanHtml = QStringLiteral("<ol><li>Ibuprofen as needed</li><li>Follow up in two weeks</li></ol>");

// Per-test setup. A new instance in each slot gives every test its own server state, window and
// delay scale.
struct EditorFixture {
    EditorFixture() {
        installNoteActions(protocol.server());
        protocol.setToken(QStringLiteral("note-token"));
        pluginRegistry().registerPlugin<ClipboardBridgePlugin>(QStringLiteral("QtClipboardBridgePlugin"),
                                                               std::make_unique<QtClipboardBridgePlugin>());
        // Shrinks the app's delays so the QTRY waits finish quickly. The destructor restores 1.0
        // so the next fixture starts from the normal scale.
        Delays::setScale(0.01);
        protocol.window().resize(900, 700);
        protocol.window().show();
    }
    ~EditorFixture() { Delays::setScale(1.0); }

    // Each call builds a new bloc and card for section "Plan". The card is parented to the
    // fixture's window, shown at 800x400, and starts read-only.
    NewExpandableWidget* card(const QString& html = kPlanHtml, QList<MacrosModel> macros = {}) {
        auto* bloc = new EditSoapNoteBloc(kAudio, QStringLiteral("Plan"), std::move(macros));
        auto* widget = new NewExpandableWidget(QStringLiteral("Plan"), html, true, true, bloc, &protocol.window());
        widget->resize(800, 400);
        widget->show();
        return widget;
    }
    // Waits until the card watches typing again after replacing its text.
    static void settle(NewExpandableWidget* card) { QTRY_VERIFY_WITH_TIMEOUT(card->watchesTyping(), kWait); }
    // Shorthand for the server the fixture's requests go to.
    StandInServer& server() { return protocol.server(); }

    ProtocolFixture protocol;
};

// The suggestion list on screen, if any.
QListWidget* shownSuggestions(QWidget& window) {
    // Only a visible list counts, so a hidden box left in the widget tree reads as no box shown.
    for (QListWidget* list : window.findChildren<QListWidget*>(QStringLiteral("macroSuggestionList")))
        if (list->isVisible())
            return list;
    // nullptr means no suggestion box is on screen, which macros() compares with its boxShown
    // column.
    return nullptr;
}

// findChild searches all descendants by object name and returns null when none matches. Callers
// that dereference the result directly assume the widget exists.
template <class T> T* find(QWidget* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

void press(QWidget* card, const char* name) {
    QToolButton* button = find<QToolButton>(card, name);
    // Fails the test with the button's name as the message when it is missing or hidden. A hidden
    // button cannot be clicked by the user, so it must not be clicked here either.
    QVERIFY2(button && button->isVisible(), name);
    button->click();
}

QString plain(NewExpandableWidget* card) {
    return card->editor()->document()->toPlainText();
}

// Types `text` into a writable card at the cursor, one key at a time.
void type(NewExpandableWidget* card, const QString& text) {
    // Sends one key per character so the card reacts to each keystroke, as it would to a user.
    for (const QChar c : text) {
        // Waiting before every key keeps a key from arriving while an expansion is still replacing
        // the text.
        EditorFixture::settle(card);
        // A newline is sent as a Return press, which the macro rows use both to expand and to
        // start a new line.
        if (c == QLatin1Char('\n'))
            QTest::keyClick(card->editor(), Qt::Key_Return);
        else
            QTest::keyClicks(card->editor(), QString(c));
    }
}

// Makes a card ready for typing: switched to edit mode, watching typing again, focused, with the
// cursor at the very end so typed text is appended.
NewExpandableWidget* editingCard(EditorFixture& f, const QString& html, QList<MacrosModel> macros) {
    NewExpandableWidget* card = f.card(html, std::move(macros));
    press(card, "editButton");
    EditorFixture::settle(card);
    card->editor()->setFocus();
    // A document cursor moved to End sits after the last character, for example position 4 for
    // "Plan".
    QTextCursor end(card->editor()->document());
    end.movePosition(QTextCursor::End);
    card->editor()->setTextCursor(end);
    return card;
}

// Three macros. bp2 holds a digit, and the macros rows show it expands on a space but is never
// offered in the box.
const QList<MacrosModel> kMacros{
    {1, QStringLiteral("bp"), QStringLiteral("blood pressure")},
    {2, QStringLiteral("bp2"), QStringLiteral("second reading")},
    {3, QStringLiteral("hr"), QStringLiteral("heart rate")},
};

} // namespace

class TestNoteEditor : public QObject {
    Q_OBJECT
private slots:
    void readOnlyUntilEdit();
    void cardRules_data();
    void cardRules();
    void failedSaveKeepsTheEdit();
    void shrinkAllCollapsesWithoutSaving();
    void copyPutsHtmlAndTextOnTheClipboard();
    void loadsOnlyEmbeddedPictures_data();
    void loadsOnlyEmbeddedPictures();
    void toolbarFormatsTheSelection();
    void macros_data();
    void macros();
    void macroFromTheBox_data();
    void macroFromTheBox();
    void macroUndo();
    void readOnlyCardExpandsNothing();
    void pasteCleaning_data();
    void pasteCleaning();
};

// Before edit is pressed the card is read-only and shows only the edit button. Afterwards the
// toolbar and save button appear. Entering edit mode alone sends no save.
void TestNoteEditor::readOnlyUntilEdit() {
    EditorFixture f;
    NewExpandableWidget* card = f.card();
    QCOMPARE(plain(card), QStringLiteral("Ibuprofen as needed\nFollow up in two weeks"));
    QVERIFY(card->editor()->isReadOnly());
    QVERIFY(find<QToolButton>(card, "editButton")->isVisible());
    QVERIFY(!find<QToolButton>(card, "saveButton")->isVisible());
    QVERIFY(!find<QWidget>(card, "formattingToolbar")->isVisible());
    press(card, "editButton");
    QVERIFY(!card->editor()->isReadOnly());
    QVERIFY(find<QWidget>(card, "formattingToolbar")->isVisible());
    QVERIFY(find<QToolButton>(card, "saveButton")->isVisible());
    QCOMPARE(f.server().countFor(QStringLiteral("saveSoapNote")), 0);
}

// What reaches the server for each way out of a card.
void TestNoteEditor::cardRules_data() {
    // steps is a comma-separated list. "type" appends "!" at the end, and any other name is
    // pressed as "<name>Button". saves is the expected save count and sent the expected
    // soapNoteText.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("saves");
    QTest::addColumn<QString>("sent");
    // Even without typing, a save goes out, carrying the list HTML as the writer gives it back.
    QTest::newRow("edit then save without typing saves the normalised text")
        << "edit,save" << 1 << "<ol><li>Ibuprofen as needed</li><li>Follow up in two weeks</li></ol>";
    QTest::newRow("edit, type, save") << "edit,type,save" << 1
                                      << "<ol><li>Ibuprofen as needed</li><li>Follow up in two weeks!</li></ol>";
    // On an already expanded card, expandButton collapses it. Collapsing without changes sends
    // nothing, whether or not the card was in edit mode.
    QTest::newRow("collapse unchanged sends nothing") << "expand" << 0 << "";
    QTest::newRow("edit, collapse unchanged sends nothing") << "edit,expand" << 0 << "";
    QTest::newRow("edit, type, collapse saves")
        << "edit,type,expand" << 1 << "<ol><li>Ibuprofen as needed</li><li>Follow up in two weeks!</li></ol>";
}

void TestNoteEditor::cardRules() {
    QFETCH(QString, steps);
    QFETCH(int, saves);
    QFETCH(QString, sent);
    EditorFixture f;
    NewExpandableWidget* card = f.card();
    for (const QString& step : steps.split(QLatin1Char(','))) {
        if (step == QLatin1String("type")) {
            // Waits until the card watches typing, so the "!" counts as an edit.
            EditorFixture::settle(card);
            card->editor()->moveCursor(QTextCursor::End);
            QTest::keyClicks(card->editor(), QStringLiteral("!"));
        } else {
            // "edit" becomes "editButton". The temporary Latin-1 buffer lives until the end of
            // this statement, which covers the whole press call.
            press(card, (step + QStringLiteral("Button")).toLatin1().constData());
        }
    }
    // Waits until the count reaches the expected number. Lines further down wait again to catch a
    // late extra save.
    QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(QStringLiteral("saveSoapNote")), saves, kWait);
    if (saves > 0) {
        QCOMPARE(f.server().lastRequestFor(QStringLiteral("saveSoapNote"))->field(QStringLiteral("soapNoteText")),
                 sent);
        // Only once no save is in flight has the card left edit mode, and only then is the error
        // label known to be hidden.
        QTRY_COMPARE_WITH_TIMEOUT(card->bloc().savesInFlight(), 0, kWait);
        QVERIFY(card->editor()->isReadOnly());
        QVERIFY(!find<QLabel>(card, "sectionErrorLabel")->isVisible());
    }
    // The short pause lets a delayed second save arrive, so an extra request fails the final
    // compare.
    QTest::qWait(50);
    QCOMPARE(f.server().countFor(QStringLiteral("saveSoapNote")), saves);
}

void TestNoteEditor::failedSaveKeepsTheEdit() {
    EditorFixture f;
    // Every saveSoapNote request answers with status 500 until clearFaults is called.
    f.server().setFault(QStringLiteral("saveSoapNote"), StandInFault::withStatus(500));
    NewExpandableWidget* card = f.card();
    press(card, "editButton");
    EditorFixture::settle(card);
    card->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(card->editor(), QStringLiteral(" daily"));
    press(card, "saveButton");
    QLabel* error = find<QLabel>(card, "sectionErrorLabel");
    QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), kWait);
    // The error names the section, so "Plan" appears in the text.
    QCOMPARE(error->text(), QStringLiteral("Could not save Plan"));
    QVERIFY(card->isEditing());
    QVERIFY(!card->editor()->isReadOnly());
    // The typed " daily" survives the failed save, so the user can retry without retyping.
    QVERIFY(plain(card).endsWith(QLatin1String("two weeks daily")));
    QVERIFY(find<QToolButton>(card, "saveButton")->isVisible());

    // With the fault cleared, the same save button succeeds, hides the error and ends editing.
    f.server().clearFaults();
    press(card, "saveButton");
    QTRY_VERIFY_WITH_TIMEOUT(!error->isVisible(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(card->bloc().savesInFlight(), 0, kWait);
    QVERIFY(!card->isEditing());
}

void TestNoteEditor::shrinkAllCollapsesWithoutSaving() {
    EditorFixture f;
    NewExpandableWidget* card = f.card();
    // Collapsing through setExpandAll hides the body and the copy button. Expanding again brings
    // them back, and neither direction sends a save.
    card->setExpandAll(false);
    QTRY_VERIFY_WITH_TIMEOUT(!card->isExpanded(), kWait);
    QVERIFY(!find<QWidget>(card, "sectionBody")->isVisible());
    QVERIFY(!find<QToolButton>(card, "copyButton")->isVisible());
    card->setExpandAll(true);
    QTRY_VERIFY_WITH_TIMEOUT(card->isExpanded(), kWait);
    QCOMPARE(f.server().countFor(QStringLiteral("saveSoapNote")), 0);
}

void TestNoteEditor::copyPutsHtmlAndTextOnTheClipboard() {
    EditorFixture f;
    // The HTML holds an entity and inline bold to show how the clipboard formats differ.
    NewExpandableWidget* card = f.card(QStringLiteral("<p>Rest &amp; <strong>ice</strong></p>"));
    press(card, "copyButton");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    // The HTML flavour is the card's HTML unchanged, while the text flavour has the tags dropped
    // and "&amp;" decoded to "&".
    QCOMPARE(data->html(), QStringLiteral("<p>Rest &amp; <strong>ice</strong></p>"));
    QCOMPARE(data->text(), QStringLiteral("Rest & ice"));
    // The banner is the section name followed by "Copied to clipboard".
    QCOMPARE(f.protocol.messages().banners, QStringList{QStringLiteral("Plan Copied to clipboard")});
}

void TestNoteEditor::loadsOnlyEmbeddedPictures_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("answered");
    // Only this data: address of an image type yields a resource. A local file, a remote address
    // and a data: address that is not an image all yield none.
    QTest::newRow("embedded picture") << "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlE"
                                         "QVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="
                                      << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("remote address") << "https://tracker.example/pixel.png" << false;
    QTest::newRow("embedded non-picture") << "data:text/html,<b>x</b>" << false;
}

void TestNoteEditor::loadsOnlyEmbeddedPictures() {
    QFETCH(QString, address);
    QFETCH(bool, answered);
    EditorFixture f;
    NewExpandableWidget* card = f.card();
    // Calls loadResource directly, the way the document asks for an image it meets in the HTML; an
    // invalid QVariant means the address was refused.
    const QVariant resource = card->editor()->loadResource(QTextDocument::ImageResource, QUrl(address));
    QCOMPARE(resource.isValid(), answered);
}

void TestNoteEditor::toolbarFormatsTheSelection() {
    EditorFixture f;
    NewExpandableWidget* card = f.card(QStringLiteral("<p>word</p>"));
    press(card, "editButton");
    // Select all, then bold, then bulleted list, so both formats apply to the same word.
    card->editor()->selectAll();
    press(card, "boldButton");
    press(card, "bulletedListButton");
    press(card, "saveButton");
    // The saved HTML wraps the paragraph as a list item and writes the bold as strong inside it.
    QTRY_COMPARE_WITH_TIMEOUT(f.server().countFor(QStringLiteral("saveSoapNote")), 1, kWait);
    QCOMPARE(f.server().lastRequestFor(QStringLiteral("saveSoapNote"))->field(QStringLiteral("soapNoteText")),
             QStringLiteral("<ul><li><strong>word</strong></li></ul>"));
}

// start is the card's first paragraph, typed the keys sent, text the expected plain text and
// boxShown whether the suggestion box ends up visible.
void TestNoteEditor::macros_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("boxShown");
    QTest::newRow("dot word shows the box") << "Plan"
                                            << " see .bp"
                                            << "Plan see .bp" << true;
    // The space triggers the expansion and is itself consumed, so the result has no trailing
    // blank.
    QTest::newRow("space expands and is consumed") << "Plan"
                                                   << " see .bp "
                                                   << "Plan see blood pressure" << false;
    QTest::newRow("enter expands and is consumed") << "Plan"
                                                   << " see .bp\n"
                                                   << "Plan see blood pressure" << false;
    // ".BP" still shows the box, yet a space after it expands nothing, so offering ignores case
    // while expanding does not.
    QTest::newRow("capitals show the box") << "Plan"
                                           << " .BP"
                                           << "Plan .BP" << true;
    QTest::newRow("capitals do not expand") << "Plan"
                                            << " .BP "
                                            << "Plan .BP " << false;
    // After ".bp" the box shows, then "2" hides it, since words with digits are not offered; a
    // space still expands "bp2".
    QTest::newRow("digits are never offered") << "Plan"
                                              << " .bp2"
                                              << "Plan .bp2" << false;
    QTest::newRow("digits expand on a space") << "Plan"
                                              << " .bp2 "
                                              << "Plan second reading" << false;
    // The dot must follow a blank or the start of the text; after "x" nothing happens.
    QTest::newRow("no blank before the dot expands nothing") << "Plan"
                                                             << "x.bp "
                                                             << "Planx.bp " << false;
    // When the whole text is the dot word, it expands as soon as it matches, with no space needed.
    QTest::newRow("whole text dot word expands at once") << ""
                                                         << ".bp2"
                                                         << "second reading" << false;
    QTest::newRow("unknown word") << "Plan"
                                  << " .zz "
                                  << "Plan .zz " << false;
}

void TestNoteEditor::macros() {
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(bool, boxShown);
    EditorFixture f;
    // An empty start gives an empty HTML string rather than an empty paragraph.
    NewExpandableWidget* card =
        editingCard(f, start.isEmpty() ? QString() : QStringLiteral("<p>") + start + QStringLiteral("</p>"), kMacros);
    type(card, typed);
    QTRY_COMPARE_WITH_TIMEOUT(plain(card), text, kWait);
    // The cursor ends right after the result, so its position equals the text length, for example
    // 23 for "Plan see blood pressure".
    QCOMPARE(card->editor()->textCursor().position(), int(text.size()));
    QCOMPARE(shownSuggestions(f.protocol.window()) != nullptr, boxShown);
}

// downs is the number of Down arrow presses before Return picks the highlighted entry.
void TestNoteEditor::macroFromTheBox_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("text");
    QTest::newRow("at the start of the text, no leading blank") << ""
                                                                << ".bp" << 0 << "blood pressure";
    QTest::newRow("after a blank") << "Plan"
                                   << " .h" << 0 << "Plan heart rate";
    // Return first adds a line, then ".b" offers bp; picking it keeps the line break and replaces
    // only ".b".
    QTest::newRow("at the start of a line the line break stays") << "Plan"
                                                                 << "\n.b" << 0 << "Plan\nblood pressure";
    // bp2 is not offered, so the box holds bp and hr.
    QTest::newRow("arrow down picks the next") << "Plan"
                                               << " ." << 1 << "Plan heart rate";
    // With bp and hr in the box, 0 downs picks bp, 1 picks hr, and 2 wraps back to bp.
    QTest::newRow("arrow down wraps around") << "Plan"
                                             << " ." << 2 << "Plan blood pressure";
}

void TestNoteEditor::macroFromTheBox() {
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(QString, text);
    EditorFixture f;
    NewExpandableWidget* card =
        editingCard(f, start.isEmpty() ? QString() : QStringLiteral("<p>") + start + QStringLiteral("</p>"), kMacros);
    type(card, typed);
    QListWidget* list = nullptr;
    // Waits for the box to exist and be visible before any arrow key is sent, so the keys reach
    // the box rather than the text.
    QTRY_VERIFY_WITH_TIMEOUT(
        (list = f.protocol.window().findChild<QListWidget*>(QStringLiteral("macroSuggestionList"))) &&
            list->isVisible(),
        kWait);
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(card->editor(), Qt::Key_Down);
    // Return picks the highlighted entry instead of adding a line.
    QTest::keyClick(card->editor(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(plain(card), text, kWait);
    QCOMPARE(card->editor()->textCursor().position(), int(text.size()));
}

void TestNoteEditor::macroUndo() {
    EditorFixture f;
    NewExpandableWidget* card = editingCard(f, QStringLiteral("<p>Plan</p>"), kMacros);
    type(card, QStringLiteral(" .bp "));
    QTRY_COMPARE_WITH_TIMEOUT(plain(card), QStringLiteral("Plan blood pressure"), kWait);
    // A single undo brings back the typed dot word. Only the "Plan .bp" prefix is checked, not the
    // blank after it.
    card->editor()->undo();
    QVERIFY2(plain(card).startsWith(QLatin1String("Plan .bp")), qPrintable(plain(card)));
}

void TestNoteEditor::readOnlyCardExpandsNothing() {
    EditorFixture f;
    // The text already holds a dot word and a space, but the card stays read-only.
    NewExpandableWidget* card = f.card(QStringLiteral("<p>Plan .bp </p>"), kMacros);
    EditorFixture::settle(card);
    QTextCursor cursor(card->editor()->document());
    cursor.movePosition(QTextCursor::End);
    card->editor()->setTextCursor(cursor);
    // Gives any expansion time to run; the text must stay as loaded.
    QTest::qWait(30);
    QCOMPARE(plain(card), QStringLiteral("Plan .bp "));
}

void TestNoteEditor::pasteCleaning_data() {
    // pasted is plain clipboard text, text the expected result, and told whether the "✓ Source URL
    // removed" message appears.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("told");
    // A "Read more at" phrase is removed together with its link.
    QTest::newRow("read more at and its link") << "Take with food. Read more at https://drugs.example/x"
                                               << "Start Take with food. end" << true;
    QTest::newRow("link in parentheses") << "Rest the knee (see https://a.example/b) daily"
                                         << "Start Rest the knee daily end" << true;
    // A link between two blanks is removed, and the two blanks collapse into one.
    QTest::newRow("link after a blank becomes one blank") << "Apply ice https://a.example/ice twice"
                                                          << "Start Apply ice twice end" << true;
    QTest::newRow("no link is left alone") << "Apply ice to the knee twice a day"
                                           << "Start Apply ice to the knee twice a day end" << false;
    // When cleaning would leave almost nothing, the paste goes in unchanged and nothing is shown.
    QTest::newRow("cleaning to almost nothing is skipped") << "https://a.example/only-a-long-link"
                                                           << "Start https://a.example/only-a-long-link end" << false;
    QTest::newRow("ten characters are typing") << "x https://"
                                               << "Start x https:// end" << false;
}

void TestNoteEditor::pasteCleaning() {
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QFETCH(bool, told);
    EditorFixture f;
    // The text around the paste keeps its formatting and its own links.
    NewExpandableWidget* card = editingCard(f, QStringLiteral("<p><strong>Start</strong>  end</p>"), kMacros);
    QTextCursor cursor(card->editor()->document());
    cursor.setPosition(6);
    card->editor()->setTextCursor(cursor);
    QGuiApplication::clipboard()->setText(pasted);
    card->editor()->paste();
    // Lets any delayed cleaning run before the text is compared.
    QTest::qWait(50);
    QTRY_COMPARE_WITH_TIMEOUT(plain(card), text, kWait);
    QCOMPARE(f.protocol.messages().transients.contains(QStringLiteral("\u2713 Source URL removed")), told);
    // A cursor's char format is that of the character before it. Position 1 therefore reads the
    // bold of the "S" and shows the paste left the surrounding formatting alone.
    QTextCursor first(card->editor()->document());
    first.setPosition(1);
    QVERIFY(first.charFormat().fontWeight() >= QFont::Bold);
}

// QTEST_MAIN creates the application and runs the private slots. The moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestNoteEditor)
#include "test_note_editor.moc"
