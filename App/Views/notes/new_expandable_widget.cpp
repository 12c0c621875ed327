/*
 * One collapsible card of a note section, with the rich-text field inside it. NoteTextEdit loads
 * only images carried in data URLs and reports the range of each paste; the card reads the section
 * HTML into that field, shows its copy, edit, save and expand buttons from the EditSoapNoteBloc
 * state, and sends edits and saves to the bloc. While editing, handleTextChange watches typing for
 * dot words, offering a suggestion box or expanding a macro, and pasted schedules cleanedPaste
 * over longer pastes. Every change made by code detaches the text handlers and reattaches them
 * later through a generation counter, so it is not taken for typing.
 */
#include "Views/notes/new_expandable_widget.h"

#include "Services/service_registry.h"
#include "Services/user_messages.h"
#include "Utils/delays.h"
#include "Utils/logging.h"
#include "clipboard_bridge/clipboard_bridge_plugin.h"
#include "plugin_registry.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Delays before the text handlers listen again after a load and after a macro expansion, and
// before a paste is cleaned; each passes through Delays::scaled.
constexpr int kReattachAfterLoadMs = 50;
constexpr int kReattachAfterMacroMs = 10;
constexpr int kCleanPasteAfterMs = 100;
// Pastes of this many characters or fewer are never cleaned.
constexpr int kPasteThreshold = 10;
// Size of the suggestion box in pixels, and the height taken for one text line when placing it.
constexpr int kBoxWidth = 550;
constexpr int kBoxHeight = 300;
constexpr int kLineHeight = 20;

QToolButton* headerButton(const QString& name, const QString& text, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

QToolButton* toggleButton(const QString& name, const QString& text, const QString& tip, QWidget* parent) {
    QToolButton* button = headerButton(name, text, tip, parent);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// QTextCursor::selectedText returns paragraph ends as U+2029, so all three break forms are folded
// to "\n" for the matching below.
bool isBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The plain text of [start, end) with line breaks as "\n".
QString textBetween(QTextDocument* document, int start, int end) {
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    for (QChar& c : text) {
        if (isBreak(c))
            c = QLatin1Char('\n');
    }
    return text;
}

// The cleaning rules for text pasted from web pages; nothing when no source link was removed.
std::optional<QString> cleanedPaste(const QString& original) {
    using RE = QRegularExpression;
    // Quick exit: text with neither a web address nor a SourceURL marker is never changed.
    static const RE hasLink(QStringLiteral("https?://"));
    static const RE hasSource(QStringLiteral("SourceURL:"), RE::CaseInsensitiveOption);
    if (!original.contains(hasLink) && !original.contains(hasSource))
        return std::nullopt;
    static const RE sourceUrl(QStringLiteral("SourceURL:https?://[^\\s]*(.+)"), RE::CaseInsensitiveOption);
    static const RE source(QStringLiteral("Source:https?://[^\\s]*(.+)"), RE::CaseInsensitiveOption);
    static const RE leading(QStringLiteral("^https?://[^\\s]*\\s*(.*)$"), RE::DotMatchesEverythingOption);
    static const RE spaced(QStringLiteral("\\s+https?://[^\\s]*"));
    static const RE attribution(QStringLiteral("(From|Read more at|Via):?\\s*https?://[^\\s]*"),
                                RE::CaseInsensitiveOption);
    static const RE bracketed(QStringLiteral("[\\[\\(][^\\]\\)]*https?://[^\\]\\)]*[\\]\\)]"));
    static const RE blanks(QStringLiteral("[ \\t]+"));
    static const RE emptyLines(QStringLiteral("\\n\\s*\\n"));

    QString text = original;
    bool removed = false;
    // Replaces only the first match with its first group, trimmed, and records that something was
    // removed.
    auto replaceWithGroup = [&](const RE& pattern) {
        const QRegularExpressionMatch m = pattern.match(text);
        if (!m.hasMatch())
            return false;
        text.replace(m.capturedStart(), m.capturedLength(), m.captured(1).trimmed());
        removed = true;
        return true;
    };
    bool matched = replaceWithGroup(sourceUrl);
    if (!matched)
        matched = replaceWithGroup(source);
    if (!matched)
        replaceWithGroup(leading);
    // Attributions and bracketed links go before bare links: removing the bare link first would leave
    // "Read more at" and an open bracket behind.
    for (const auto& [pattern, replacement] : {std::pair<const RE&, QString>{attribution, QString()},
                                               {bracketed, QString()},
                                               {spaced, QStringLiteral(" ")}}) {
        if (text.contains(pattern)) {
            text.replace(pattern, replacement);
            removed = true;
        }
    }
    // Runs of spaces and tabs collapse to one blank, and several empty lines to a single one.
    text.replace(blanks, QStringLiteral(" "));
    text.replace(emptyLines, QStringLiteral("\n\n"));
    text = text.trimmed();
    // A paste of over 20 characters cut to fewer than 5 is taken as over-cleaned and left as it
    // was.
    if (text.size() < 5 && original.size() > 20) {
        toLog(QStringLiteral("Cleaning removed too much text, skipping"));
        return std::nullopt;
    }
    // A result is returned only when a rule fired and the text really changed, so callers rewrite
    // the document only when cleaning did something.
    if (!removed || text == original || text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

// ---- the text field

NoteTextEdit::NoteTextEdit(QWidget* parent)
    : QTextEdit(parent) {
    setAcceptRichText(true);
    // Links are text here: nothing follows them.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QVariant NoteTextEdit::loadResource(int type, const QUrl& name) {
    // Only pictures carried in the note itself; no file or remote address is ever read.
    if (type != QTextDocument::ImageResource || name.scheme() != QLatin1String("data"))
        return {};
    // A data URL's path reads "<type>[;base64],<payload>"; e.g. "image/png;base64,<data>" is
    // base64-decoded after percent-decoding, while a payload without ";base64" is only
    // percent-decoded.
    const QString path = name.path(QUrl::FullyEncoded);
    const qsizetype comma = path.indexOf(QLatin1Char(','));
    if (!path.startsWith(QLatin1String("image/")) || comma < 0)
        return {};
    // toLatin1 loses nothing here because the path was taken fully encoded, so the payload holds
    // only ASCII.
    const QByteArray payload = path.mid(comma + 1).toLatin1();
    const QByteArray bytes = path.left(comma).endsWith(QLatin1String(";base64"))
                                 ? QByteArray::fromBase64(QByteArray::fromPercentEncoding(payload))
                                 : QByteArray::fromPercentEncoding(payload);
    QImage image;
    // Bytes that are not a readable image give an empty variant, so the document shows no picture
    // rather than failing.
    if (!image.loadFromData(bytes))
        return {};
    return image;
}

void NoteTextEdit::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source)
        return;
    // Read before the insert so pasted can tell a paste into an empty field, which it never
    // cleans.
    const bool wasEmpty = document()->isEmpty();
    QTextCursor cursor = textCursor();
    // One edit block makes removing the selection and inserting the paste a single undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int start = cursor.position();
    if (source->hasHtml()) {
        QTextDocument pasted;
        // HTML goes through NoteHtmlReader into a scratch document first, so only what that reader
        // keeps reaches the note.
        NoteHtmlReader().read(source->html(), pasted);
        cursor.insertFragment(QTextDocumentFragment(&pasted));
    } else {
        cursor.insertText(source->text());
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    // start is taken after the selection was removed, so [start, end) is exactly the inserted
    // text.
    emit inserted(start, cursor.position(), wasEmpty);
}

// ---- the card

NewExpandableWidget::NewExpandableWidget(QString sectionTitle, QString sectionHtml, bool expandAll,
                                         bool recordedConversation, EditSoapNoteBloc* bloc, QWidget* parent)
    : QFrame(parent)
    , m_sectionTitle(std::move(sectionTitle))
    , m_sectionHtml(std::move(sectionHtml))
    , m_expandAll(expandAll)
    , m_recordedConversation(recordedConversation)
    , m_bloc(bloc) {
    setObjectName(QStringLiteral("noteSectionCard"));
    setProperty("section", m_sectionTitle);
    // Only the Transcript section of a recorded conversation is marked tinted for the style sheet.
    setProperty("tinted", m_recordedConversation && m_sectionTitle == QLatin1String("Transcript"));
    // Reparenting the bloc to this card ties its lifetime to the card's.
    m_bloc->setParent(this);

    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    m_title = new QLabel(m_sectionTitle, this);
    m_title->setObjectName(QStringLiteral("sectionTitleLabel"));
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPointSize(16);
    m_title->setFont(titleFont);
    header->addWidget(m_title, 1);
    m_copyButton = headerButton(QStringLiteral("copyButton"), QStringLiteral("Copy"), QStringLiteral("Copy"), this);
    m_editButton = headerButton(QStringLiteral("editButton"), QStringLiteral("Edit"), QStringLiteral("Edit"), this);
    m_saveButton = headerButton(QStringLiteral("saveButton"), QStringLiteral("Save"), QStringLiteral("Save"), this);
    m_expandButton =
        headerButton(QStringLiteral("expandButton"), QString(), QStringLiteral("Collapse or expand"), this);
    for (QToolButton* button : {m_copyButton, m_editButton, m_saveButton, m_expandButton})
        header->addWidget(button);
    layout->addLayout(header);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("sectionBody"));
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(8);
    m_toolbar = new QFrame(m_body);
    m_toolbar->setObjectName(QStringLiteral("formattingToolbar"));
    auto* tools = new QHBoxLayout(m_toolbar);
    m_boldButton = toggleButton(QStringLiteral("boldButton"), QStringLiteral("B"), QStringLiteral("Bold"), m_toolbar);
    m_italicButton =
        toggleButton(QStringLiteral("italicButton"), QStringLiteral("I"), QStringLiteral("Italic"), m_toolbar);
    m_underlineButton =
        toggleButton(QStringLiteral("underlineButton"), QStringLiteral("U"), QStringLiteral("Underline"), m_toolbar);
    m_numberedButton = toggleButton(QStringLiteral("numberedListButton"), QStringLiteral("1."),
                                    QStringLiteral("Numbered list"), m_toolbar);
    m_bulletedButton = toggleButton(QStringLiteral("bulletedListButton"), QStringLiteral("\u2022"),
                                    QStringLiteral("Bulleted list"), m_toolbar);
    tools->addWidget(m_boldButton);
    tools->addWidget(m_italicButton);
    tools->addWidget(m_underlineButton);
    auto* divider = new QFrame(m_toolbar);
    divider->setFrameShape(QFrame::VLine);
    tools->addWidget(divider);
    tools->addWidget(m_numberedButton);
    tools->addWidget(m_bulletedButton);
    tools->addStretch(1);
    bodyLayout->addWidget(m_toolbar);
    m_editor = new NoteTextEdit(m_body);
    m_editor->setObjectName(QStringLiteral("sectionEditor"));
    m_editor->setAccessibleName(m_sectionTitle);
    m_editor->setReadOnly(true);
    // The filter on the editor steers the suggestion box by keys and hides it when the editor
    // loses focus.
    m_editor->installEventFilter(this);
    bodyLayout->addWidget(m_editor);
    m_error = new QLabel(m_body);
    m_error->setObjectName(QStringLiteral("sectionErrorLabel"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->hide();
    bodyLayout->addWidget(m_error);
    layout->addWidget(m_body);

    connect(m_copyButton, &QToolButton::clicked, this, [this] { handleIconPress(QStringLiteral("copy")); });
    connect(m_editButton, &QToolButton::clicked, this, [this] { handleIconPress(QStringLiteral("edit")); });
    connect(m_saveButton, &QToolButton::clicked, this, [this] { handleIconPress(QStringLiteral("save")); });
    connect(m_expandButton, &QToolButton::clicked, this, [this] { handleIconPress(QStringLiteral("expand")); });
    // Each format button merges only its own attribute into the current format, so switching bold
    // leaves italic and underline as they were.
    connect(m_boldButton, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        m_editor->mergeCurrentCharFormat(format);
    });
    connect(m_italicButton, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        m_editor->mergeCurrentCharFormat(format);
    });
    connect(m_underlineButton, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        m_editor->mergeCurrentCharFormat(format);
    });
    connect(m_numberedButton, &QToolButton::clicked, this, [this] { toggleList(true); });
    connect(m_bulletedButton, &QToolButton::clicked, this, [this] { toggleList(false); });
    // Both signals refresh the toolbar, so its checked buttons follow the text under the cursor.
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &NewExpandableWidget::updateToolbar);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &NewExpandableWidget::updateToolbar);
    connect(m_editor, &NoteTextEdit::inserted, this, &NewExpandableWidget::pasted);
    // On each state change: reload any HTML the state carries (an empty string leaves the field as
    // it is), show the save error if the save failed, then render.
    connect(m_bloc, &BlocBase::stateChanged, this, [this] {
        const QString html = htmlOf(m_bloc->state());
        if (!html.isEmpty())
            loadHtmlFromBackend(html);
        if (const auto* edit = std::get_if<EditSoapNoteEdit>(&m_bloc->state()); edit && edit->saveFailed)
            saveFailed();
        render();
    });

    loadHtmlFromBackend(m_sectionHtml);
    // attachHandler connects at once; the reattach timer that loadHtmlFromBackend scheduled later
    // finds the handlers attached and only resets the macro flag and the stored length.
    attachHandler();
    setExpanded(m_expandAll);
    render();
}

NewExpandableWidget::~NewExpandableWidget() {
    detachHandler();
    // The suggestion box is parented to the window, not to this card, so it is deleted here.
    if (m_suggestionBox)
        delete m_suggestionBox.data();
}

bool NewExpandableWidget::isEditing() const {
    return std::holds_alternative<EditSoapNoteEdit>(m_bloc->state());
}

void NewExpandableWidget::render() {
    const bool editing = isEditing();
    m_editor->setReadOnly(!editing);
    m_editor->setProperty("editing", editing);
    m_copyButton->setVisible(m_expanded);
    m_editButton->setVisible(m_expanded && !editing);
    m_saveButton->setVisible(m_expanded && editing);
    // An up arrow while expanded, a down arrow while collapsed.
    m_expandButton->setText(m_expanded ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC"));
    m_body->setVisible(m_expanded);
    m_toolbar->setVisible(editing);
    // The error label stays only while editing after a failed save; std::get is reached only when
    // editing, so it cannot throw.
    if (!editing || !std::get<EditSoapNoteEdit>(m_bloc->state()).saveFailed)
        m_error->hide();
    updateToolbar();
}

void NewExpandableWidget::setSectionHtml(const QString& html) {
    // Identical HTML is skipped, so a rebuild with unchanged text keeps the cursor and undo
    // history.
    if (html == m_sectionHtml)
        return;
    m_sectionHtml = html;
    loadHtmlFromBackend(html);
}

void NewExpandableWidget::setExpandAll(bool expandAll) {
    if (expandAll == m_expandAll)
        return;
    m_expandAll = expandAll;
    // After the panel's own rebuild; this collapse does not save.
    QTimer::singleShot(0, this, [this] {
        setExpanded(m_expandAll);
        render();
    });
}

void NewExpandableWidget::setExpanded(bool expanded) {
    m_expanded = expanded;
    // Collapsing also closes the suggestion box, which lives outside the card and would otherwise
    // stay on screen.
    if (!expanded)
        hideMacroSuggestions();
}

std::optional<QString> NewExpandableWidget::deltaToHtml() const {
    // nullopt means the writer failed; it is logged here and each caller decides what to do with
    // it.
    std::optional<QString> html = NoteHtmlWriter::write(*m_editor->document());
    if (!html)
        toLog(QStringLiteral("the section could not be written"), QStringLiteral("Error converting to HTML: "));
    return html;
}

void NewExpandableWidget::handleIconPress(const QString& action) {
    if (action == QLatin1String("edit")) {
        m_editor->setReadOnly(false);
        m_editor->setFocus();
        // The edit event carries the current HTML; a failed write sends an empty string instead.
        const std::optional<QString> html = deltaToHtml();
        m_bloc->add(EditSoapNoteEvent{QStringLiteral("edit"), html.value_or(QString())});
    } else if (action == QLatin1String("save")) {
        const std::optional<QString> html = deltaToHtml();
        // Never send an empty section in place of one that could not be written.
        if (!html) {
            saveFailed();
            return;
        }
        m_editor->setReadOnly(true);
        m_bloc->add(EditSoapNoteEvent{QStringLiteral("save"), *html});
    } else if (action == QLatin1String("copy")) {
        const std::optional<QString> html = deltaToHtml();
        if (!html)
            return;
        // The banner appears only when the plugin reports the clipboard was set; the HTML and the
        // plain text are offered together.
        if (plugin<ClipboardBridgePlugin>().setRichText(*html, m_editor->document()->toPlainText()))
            getIt<UserMessages>().showBanner(m_sectionTitle + QStringLiteral(" Copied to clipboard"));
    } else if (action == QLatin1String("expand")) {
        if (m_expanded) {
            const std::optional<QString> html = deltaToHtml();
            // The round trip is lossy: an unedited section is not rewritten on the server.
            if (html && *html != m_loadedHtml)
                m_bloc->add(EditSoapNoteEvent{QStringLiteral("save"), *html});
            setExpanded(false);
        } else {
            setExpanded(true);
        }
        render();
    }
}

void NewExpandableWidget::saveFailed() {
    m_error->setText(QStringLiteral("Could not save ") + m_sectionTitle);
    m_error->show();
}

void NewExpandableWidget::loadHtmlFromBackend(const QString& html) {
    // An empty string never clears the field.
    if (html.isEmpty())
        return;
    // The handlers are off while the document is replaced, so loading is not taken for typing and
    // no suggestion box stays open over new text.
    detachHandler();
    hideMacroSuggestions();
    // Content the reader rejects is still shown, as its tag-stripped text.
    if (!m_reader.read(html, *m_editor->document())) {
        toLog(QStringLiteral("the section's HTML could not be read"), QStringLiteral("Error loading HTML: "));
        loadPlainText(html);
        return;
    }
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(0);
    m_editor->setTextCursor(cursor);
    // Clearing the undo history keeps undo from going back past the loaded content.
    m_editor->document()->clearUndoRedoStacks();
    // m_loadedHtml is the writer's output for what was loaded, not the input, so the collapse
    // check compares writer output with writer output and an unchanged section is not saved.
    m_loadedHtml = NoteHtmlWriter::write(*m_editor->document()).value_or(QString());
    // characterCount includes the document's final paragraph separator, hence the minus one.
    m_previousLength = m_editor->document()->characterCount() - 1;
    reattachLater(kReattachAfterLoadMs);
    toLog(QStringLiteral("Successfully loaded HTML content"));
}

void NewExpandableWidget::loadPlainText(const QString& html) {
    detachHandler();
    m_editor->document()->setPlainText(NoteHtmlReader::stripHtmlTags(html));
    m_editor->moveCursor(QTextCursor::End);
    m_loadedHtml = NoteHtmlWriter::write(*m_editor->document()).value_or(QString());
    m_previousLength = m_editor->document()->characterCount() - 1;
    reattachLater(kReattachAfterLoadMs);
}

void NewExpandableWidget::updateToolbar() {
    const QTextCharFormat format = m_editor->currentCharFormat();
    // DemiBold and heavier count as bold.
    m_boldButton->setChecked(format.fontWeight() >= QFont::DemiBold);
    m_italicButton->setChecked(format.fontItalic());
    m_underlineButton->setChecked(format.fontUnderline());
    const QTextList* list = m_editor->textCursor().currentList();
    const bool ordered = list && list->format().style() == QTextListFormat::ListDecimal;
    m_numberedButton->setChecked(ordered);
    m_bulletedButton->setChecked(list && !ordered);
    // In read-only mode every format button is disabled.
    for (QToolButton* button : {m_boldButton, m_italicButton, m_underlineButton, m_numberedButton, m_bulletedButton})
        button->setEnabled(!m_editor->isReadOnly());
}

void NewExpandableWidget::toggleList(bool ordered) {
    if (m_editor->isReadOnly())
        return;
    QTextCursor cursor = m_editor->textCursor();
    const QTextListFormat::Style style = ordered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
    cursor.beginEditBlock();
    // The same list style toggles the list off; a different style, or no list, creates a new list
    // over the selection.
    if (QTextList* list = cursor.currentList(); list && list->format().style() == style) {
        // Pressing the list's own button again makes the lines plain.
        for (QTextBlock block = cursor.document()->findBlock(cursor.selectionStart());
             block.isValid() && block.position() <= cursor.selectionEnd(); block = block.next()) {
            if (QTextList* own = block.textList())
                own->remove(block);
            QTextCursor line(block);
            QTextBlockFormat plain = block.blockFormat();
            // The indent is reset so a line leaving the list does not stay indented.
            plain.setIndent(0);
            line.setBlockFormat(plain);
        }
    } else {
        QTextListFormat format;
        format.setStyle(style);
        format.setIndent(1);
        cursor.createList(format);
    }
    cursor.endEditBlock();
    updateToolbar();
}

// ---- macros and paste cleaning

void NewExpandableWidget::attachHandler() {
    if (m_handlerAttached)
        return;
    m_handlerAttached = true;
    connect(m_editor, &QTextEdit::textChanged, this, &NewExpandableWidget::handleTextChange);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &NewExpandableWidget::handleTextChange);
}

void NewExpandableWidget::detachHandler() {
    // Bumped even when not attached, so any reattach already scheduled is cancelled.
    ++m_attachGeneration;
    if (!m_handlerAttached)
        return;
    m_handlerAttached = false;
    disconnect(m_editor, &QTextEdit::textChanged, this, &NewExpandableWidget::handleTextChange);
    disconnect(m_editor, &QTextEdit::cursorPositionChanged, this, &NewExpandableWidget::handleTextChange);
}

void NewExpandableWidget::reattachLater(int milliseconds) {
    // Only the latest scheduled reattach runs. E.g. a load detaches to 4 and schedules 5; a macro
    // then detaches to 6 and schedules 7; the load's timer finds 7 and returns.
    const quint64 generation = ++m_attachGeneration;
    QTimer::singleShot(Delays::scaled(std::chrono::milliseconds(milliseconds)), this, [this, generation] {
        if (generation != m_attachGeneration)
            return;
        // m_macroApplying stays set until here, so cleanPastedContent does nothing while a macro's
        // text settles.
        m_macroApplying = false;
        // What the code itself changed is not typing.
        m_previousLength = m_editor->document()->characterCount() - 1;
        attachHandler();
    });
}

void NewExpandableWidget::handleTextChange() {
    if (m_editor->isReadOnly())
        return;
    QTextDocument* document = m_editor->document();
    const QTextCursor cursor = m_editor->textCursor();
    // With a selection no dot word is matched and any open box closes.
    if (cursor.hasSelection()) {
        hideMacroSuggestions();
        return;
    }
    m_previousLength = document->characterCount() - 1;
    const int position = cursor.position();
    if (position == 0) {
        hideMacroSuggestions();
        return;
    }
    const QList<MacrosModel>& macros = m_bloc->macros();
    if (macros.isEmpty())
        return;
    qsizetype longest = 0;
    for (const MacrosModel& macro : macros)
        longest = std::max(longest, macro.short_text.size());
    // Only the end of the text before the cursor can hold a dot word.
    // A blank, the dot, the short text and the key that was just typed.
    const int from = std::max(0, position - int(longest) - 3);
    const QString tail = textBetween(document, from, position);
    // A from of 0 means the tail starts the document, so a dot at its start begins a word even
    // without a blank.
    const bool atTextStart = from == 0;

    // Suggestions: a dot and letters at the end, after a blank or at the start of the text.
    const qsizetype dot = tail.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString letters = tail.mid(dot + 1);
        static const QRegularExpression onlyLetters(QStringLiteral("^[a-zA-Z]*$"));
        // The dot begins a word when whitespace comes before it, or when it opens a tail that
        // starts the text.
        const bool startsWord = dot > 0 ? tail.at(dot - 1).isSpace() : atTextStart;
        if (startsWord && onlyLetters.match(letters).hasMatch()) {
            const QString typed = letters.toLower();
            QList<MacrosModel> found;
            for (const MacrosModel& macro : macros) {
                // A short text with digits can only be typed out in full, so it is never offered.
                if (onlyLetters.match(macro.short_text).hasMatch() && macro.short_text.toLower().startsWith(typed))
                    found.append(macro);
            }
            if (!found.isEmpty()) {
                showMacroSuggestions(found);
                return;
            }
        }
    }
    // No suggestion: any box closes, and only then is expansion checked.
    hideMacroSuggestions();

    // Expansion compares exactly and needs a blank before the dot, or the dot word to be the whole text.
    for (const MacrosModel& macro : macros) {
        const QString& s = macro.short_text;
        for (const QChar trigger : {QLatin1Char(' '), QLatin1Char('\n')}) {
            // E.g. short text "bp": typing " .bp " replaces those five characters with a blank and
            // the long text, so the trigger key itself is consumed.
            const QString ending = QStringLiteral(" .") + s + trigger;
            if (tail.endsWith(ending)) {
                replaceRange(position - int(ending.size()), position, QLatin1Char(' ') + macro.long_text);
                return;
            }
        }
        // Reached only when no suggestion was shown, so in practice for short texts with
        // non-letters: ".bp2" typed as the whole text expands at once, without a trigger key.
        if (atTextStart && tail == QLatin1Char('.') + s) {
            replaceRange(0, position, macro.long_text);
            return;
        }
    }
}

void NewExpandableWidget::replaceRange(int start, int end, const QString& replacement) {
    detachHandler();
    m_macroApplying = true;
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(start);
    // The format is read at start before selecting, so the inserted text takes the look of the
    // text just before the dot word.
    const QTextCharFormat format = cursor.charFormat();
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    cursor.insertText(replacement, format);
    cursor.endEditBlock();
    m_editor->setTextCursor(cursor);
    m_previousLength = m_editor->document()->characterCount() - 1;
    hideMacroSuggestions();
    reattachLater(kReattachAfterMacroMs);
}

void NewExpandableWidget::applyMacro(const MacrosModel& macro) {
    const int position = m_editor->textCursor().position();
    // 64 characters of extra look-back let the pattern see what precedes the dot word as well as
    // the word itself.
    const int from = std::max(0, position - int(macro.short_text.size()) - 64);
    const QString tail = textBetween(m_editor->document(), from, position);
    static const QRegularExpression word(QStringLiteral("(^|\\s)(\\.([a-zA-Z]*))$"));
    const QRegularExpressionMatch m = word.match(tail);
    // Rejected when no dot word ends the tail, or when it matched at the tail's start only because
    // the look-back window began mid-text rather than at a blank or the document start.
    if (!m.hasMatch() || (m.capturedLength(1) == 0 && from > 0 && m.capturedStart(2) == 0))
        return;
    // Only the dot word is replaced: a blank or line break before it stays.
    replaceRange(from + int(m.capturedStart(2)), position, macro.long_text);
}

void NewExpandableWidget::showMacroSuggestions(const QList<MacrosModel>& macros) {
    m_suggested = macros;
    m_suggestionsShown = true;
    m_highlighted = 0;
    // An open box is replaced, never reused.
    if (m_suggestionBox)
        delete m_suggestionBox.data();
    QWidget* host = window();
    // Parented to the window so it can float over other cards without being clipped by this one.
    m_suggestionBox = new QFrame(host);
    m_suggestionBox->setObjectName(QStringLiteral("macroSuggestionBox"));
    auto* layout = new QVBoxLayout(m_suggestionBox.data());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QFrame(m_suggestionBox.data());
    strip->setObjectName(QStringLiteral("macroSuggestionHeader"));
    strip->setFixedHeight(4);
    layout->addWidget(strip);
    m_suggestionList = new QListWidget(m_suggestionBox.data());
    m_suggestionList->setObjectName(QStringLiteral("macroSuggestionList"));
    m_suggestionList->setFocusPolicy(Qt::NoFocus);
    m_suggestionList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (const MacrosModel& macro : macros)
        m_suggestionList->addItem(QLatin1Char('.') + macro.short_text + QStringLiteral("    ") + macro.long_text);
    m_suggestionList->setCurrentRow(0);
    layout->addWidget(m_suggestionList);
    // A click applies that row's macro; the row is checked against m_suggested before use.
    connect(m_suggestionList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = m_suggestionList->row(item);
        if (row >= 0 && row < m_suggested.size())
            applyMacro(m_suggested.at(row));
    });

    // Every line is taken as 20 pixels high, as the box's placement rules say.
    const QString before = textBetween(m_editor->document(), 0, m_editor->textCursor().position());
    const int lines = int(before.count(QLatin1Char('\n')));
    // Placed from the number of line breaks before the cursor at 20 pixels each, not from the
    // cursor's rectangle, so wrapped lines are not counted.
    const QPoint point = m_editor->viewport()->mapTo(host, QPoint(16, 16 + kLineHeight * lines));
    const int width = host->width();
    const int height = host->height();
    int top = 0;
    // Goes above when there is less than box height plus 25 below and more room above; e.g. window
    // 800 high, point at y 600: 200 < 325 and 600 > 200, so top = 600 - 300 - 25 = 275.
    if (height - point.y() < kBoxHeight + 25 && point.y() > height - point.y()) {
        top = point.y() - kBoxHeight - 25;
        if (top < 0)
            top = 10;
    } else {
        top = point.y() + 25;
        if (top + kBoxHeight > height)
            top = height - kBoxHeight - 10;
    }
    int left = point.x();
    // Pulled back inside on the right, then set 10 pixels from the left edge if still negative.
    if (left + kBoxWidth > width)
        left = width - kBoxWidth - 10;
    if (left < 0)
        left = 10;
    m_suggestionBox->setGeometry(left, top, kBoxWidth, kBoxHeight);
    m_suggestionBox->raise();
    m_suggestionBox->show();
}

void NewExpandableWidget::hideMacroSuggestions() {
    if (!m_suggestionsShown)
        return;
    m_suggestionsShown = false;
    if (m_suggestionBox) {
        // Later: hiding may come from a click on the box itself.
        m_suggestionBox->hide();
        m_suggestionBox->deleteLater();
    }
    m_suggestionBox = nullptr;
    m_suggestionList = nullptr;
}

bool NewExpandableWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::FocusOut)
        hideMacroSuggestions();
    // Keys are steered into the list only while suggestions are shown; otherwise the editor
    // handles them as usual.
    if (watched != m_editor || event->type() != QEvent::KeyPress || !m_suggestionsShown || m_suggested.isEmpty())
        return QFrame::eventFilter(watched, event);
    const int count = int(m_suggested.size());
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Down:
        // Moves wrap round: e.g. with 3 rows, Up on row 0 gives (0 + 3 - 1) % 3 = 2, and Down on
        // row 2 gives 0.
        m_highlighted = (m_highlighted + 1) % count;
        break;
    case Qt::Key_Up:
        m_highlighted = (m_highlighted + count - 1) % count;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        if (m_highlighted >= 0 && m_highlighted < count)
            applyMacro(m_suggested.at(m_highlighted));
        // Returning true swallows the key, so Enter, Return or Tab puts no break or tab into the
        // text.
        return true;
    case Qt::Key_Escape:
        hideMacroSuggestions();
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
    if (m_suggestionList) {
        m_suggestionList->setCurrentRow(m_highlighted);
        m_suggestionList->scrollToItem(m_suggestionList->item(m_highlighted));
    }
    return true;
}

void NewExpandableWidget::pasted(int start, int end, bool wasEmpty) {
    // E.g. a 10-character paste is left alone; 11 or more into a non-empty field is cleaned after
    // the scaled delay.
    if (wasEmpty || end - start <= kPasteThreshold)
        return;
    m_pastePending = true;
    m_pastedRange = {start, end};
    // Only one range is kept: a second paste before the timer replaces it, and whichever timer
    // fires first cleans that range and clears the flags.
    QTimer::singleShot(Delays::scaled(std::chrono::milliseconds(kCleanPasteAfterMs)), this, [this] {
        cleanPastedContent();
        m_pastePending = false;
        m_pastedRange.reset();
    });
}

void NewExpandableWidget::cleanPastedContent() {
    if (m_macroApplying || !m_pastePending || !m_pastedRange || m_editor->isReadOnly())
        return;
    QTextDocument* document = m_editor->document();
    // The range is clamped to the current document, which may have shrunk since the paste.
    const int end = std::min(m_pastedRange->second, document->characterCount() - 1);
    const int start = std::min(m_pastedRange->first, end);
    const QString text = textBetween(document, start, end);
    if (text.isEmpty())
        return;
    const std::optional<QString> cleaned = cleanedPaste(text);
    if (!cleaned)
        return;
    // Only the pasted text is cleaned; the rest of the section keeps its formatting.
    detachHandler();
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    // The cleaned text gets a plain format, dropping the pasted styling of that range only.
    cursor.insertText(*cleaned, QTextCharFormat());
    cursor.endEditBlock();
    m_editor->setTextCursor(cursor);
    m_previousLength = document->characterCount() - 1;
    reattachLater(kReattachAfterLoadMs);
    getIt<UserMessages>().showTransient(QStringLiteral("\u2713 Source URL removed"));
}
