/*
 * Tests NoteHtmlReader and NoteHtmlWriter, which convert between note HTML and a QTextDocument.
 * describe flattens a document into one text line per block, so read results compare as strings.
 * readDescribed reads then describes, and roundTrip reads then writes. Tables cover reading,
 * writing and links. A seeded random test builds documents with QTextCursor, writes them, reads
 * them back, and checks both the description and a second write. stripHtmlTags is checked on its
 * own.
 */
#include "Utils/note_html.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

// One line per block: its block kind and its runs with the formatting the note's HTML can carry.
QString describe(const QTextDocument& document) {
    // Lines are joined with "\n" at the end. An empty block still gives a line with nothing after
    // its colon, such as "p:".
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat f = block.blockFormat();
        QString line;
        // A list block is named ol for decimal style and ul otherwise, followed by the list's
        // indent. A nested bullet list under a numbered one reads "ul2", and a checklist item adds
        // [x] or [ ].
        if (const QTextList* list = block.textList()) {
            line +=
                list->format().style() == QTextListFormat::ListDecimal ? QStringLiteral("ol") : QStringLiteral("ul");
            line += QString::number(list->format().indent());
            if (f.marker() != QTextBlockFormat::MarkerType::NoMarker)
                line +=
                    f.marker() == QTextBlockFormat::MarkerType::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]");
        } else if (f.headingLevel() > 0) {
            line += QStringLiteral("h") + QString::number(f.headingLevel());
        } else if (f.property(NoteFormat::kQuote).toBool()) {
            line += QStringLiteral("quote");
        } else if (f.property(NoteFormat::kCodeBlock).toBool()) {
            line += QStringLiteral("code");
        } else {
            line += QStringLiteral("p");
        }
        // Alignment is shown only when the block sets it, masked to the horizontal part: right
        // reads 2 and centre reads 4.
        if (f.hasProperty(QTextFormat::BlockAlignment))
            line += QStringLiteral(" align=") + QString::number(int(f.alignment() & Qt::AlignHorizontal_Mask));
        // Block indent, separate from list nesting. "padding-left: 6em" reads as 2, and the writer
        // gives it back as "6.0em".
        if (f.indent() > 0)
            line += QStringLiteral(" indent=") + QString::number(f.indent());
        line += QLatin1Char(':');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat c = it.fragment().charFormat();
            QString marks;
            // Weight is not reported inside headings. The random test likewise gives heading runs
            // no bold, so the two descriptions stay comparable.
            if (f.headingLevel() == 0 && c.fontWeight() >= QFont::DemiBold)
                marks += QLatin1Char('b');
            if (c.fontItalic())
                marks += QLatin1Char('i');
            if (c.fontUnderline())
                marks += QLatin1Char('u');
            if (c.fontStrikeOut())
                marks += QLatin1Char('s');
            if (c.isAnchor())
                marks += QStringLiteral("a=") + c.anchorHref();
            // Adjacent text with equal formats is one fragment. "<u>a</u><ins>b</ins>" therefore
            // reads as the single run [u|ab].
            line += QStringLiteral("[") + marks + QLatin1Char('|') + it.fragment().text() + QLatin1Char(']');
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString readDescribed(const QString& html) {
    QTextDocument document;
    // A failed read shows as "<unreadable>", so the compare prints something readable instead of
    // an empty description.
    if (!NoteHtmlReader().read(html, document))
        return QStringLiteral("<unreadable>");
    return describe(document);
}

QString roundTrip(const QString& html) {
    QTextDocument document;
    NoteHtmlReader().read(html, document);
    // write returns an empty optional on failure, shown as "<unwritable>".
    return NoteHtmlWriter::write(document).value_or(QStringLiteral("<unwritable>"));
}

} // namespace

class TestNoteHtml : public QObject {
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void writing_data();
    void writing();
    void writingLinks_data();
    void writingLinks();
    void writeThenReadGivesTheDocumentBack();
    void strippedFallback();
};

void TestNoteHtml::reading_data() {
    // Each row gives HTML as it may come from the server and the describe() text of the document
    // read from it.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("document");
    // A bare newline outside tags gives an empty line between the two texts.
    QTest::newRow("a newline is an empty line between two") << "one\ntwo"
                                                            << "p:[|one]\np:\np:[|two]";
    QTest::newRow("two plain paragraphs end their lines") << "<p>a</p><p>b</p>"
                                                          << "p:[|a]\np:[|b]";
    QTest::newRow("br inside a paragraph") << "<p>a<br>b</p>"
                                           << "p:[|a]\np:[|b]";
    QTest::newRow("bold and italic") << "<p><b>x</b><em>y</em><strong><i>z</i></strong></p>"
                                     << "p:[b|x][i|y][bi|z]";
    QTest::newRow("underline and strike") << "<u>a</u><ins>b</ins><s>c</s><del>d</del>"
                                          << "p:[u|ab][s|cd]";
    // "&amp;lt;" decodes once to the text "&lt;", not to "<".
    QTest::newRow("entities decoded once") << "<p>a &amp;lt; b &amp; c</p>"
                                           << "p:[|a &lt; b & c]";
    QTest::newRow("heading") << "<h2>Title</h2><p>text</p>"
                             << "h2:[|Title]\np:[|text]";
    QTest::newRow("text before a list ends its line") << "intro<ul><li>a</li><li>b</li></ul>"
                                                      << "p:[|intro]\nul1:[|a]\nul1:[|b]";
    QTest::newRow("numbered list with a nested one") << "<ol><li>a<ul><li>b</li></ul></li><li>c</li></ol>"
                                                     << "ol1:[|a]\nul2:[|b]\nol1:[|c]";
    QTest::newRow("checklist from checkbox inputs")
        << "<ul><li><input type=\"checkbox\" checked>done</li><li><input type=\"checkbox\">open</li></ul>"
        << "ul1[x]:[|done]\nul1[ ]:[|open]";
    QTest::newRow("div, blockquote and pre end lines") << "a<div>b</div><blockquote>c</blockquote><pre>d\ne</pre>f"
                                                       << "p:[|a]\np:[|b]\nquote:[|c]\ncode:[|d]\ncode:[|e]\np:[|f]";
    QTest::newRow("paragraph alignment and indent") << "<p style=\"text-align: center; padding-left: 6em\">c</p>"
                                                    << "p align=4 indent=2:[|c]";
    QTest::newRow("align attribute") << "<p align=\"right\">r</p>"
                                     << "p align=2:[|r]";
    QTest::newRow("link") << "<a href=\"https://example.org/x\">site</a>"
                          << "p:[a=https://example.org/x|site]";
    QTest::newRow("span style bold") << "<span style=\"font-weight: 700; font-style: italic\">s</span>"
                                     << "p:[bi|s]";
    // Script and style contents are dropped; only "a" remains as text.
    QTest::newRow("script and style are not text") << "<p>a<script>alert(1)</script><style>p{}</style></p>"
                                                   << "p:[|a]";
    QTest::newRow("empty paragraph adds no line") << "<p></p><p>x</p>"
                                                  << "p:[|x]";
    QTest::newRow("blanks between blocks are not lines") << "<ul> <li>a</li> <li>b</li> </ul>"
                                                         << "ul1:[|a]\nul1:[|b]";
}

void TestNoteHtml::reading() {
    QFETCH(QString, html);
    QFETCH(QString, document);
    QCOMPARE(readDescribed(html), document);
}

void TestNoteHtml::writing_data() {
    // Each row reads HTML and then writes it, giving the writer's exact output.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("written");
    QTest::newRow("a server newline gives two br") << "one\ntwo"
                                                   << "<p>one<br/><br/>two</p>";
    // Consecutive plain lines are written as one paragraph joined by <br/>, so the empty line from
    // "\n" becomes two <br/>.
    QTest::newRow("two plain lines are one paragraph") << "<p>a</p><p>b</p>"
                                                       << "<p>a<br/>b</p>";
    // An empty document still writes one paragraph holding a <br/>.
    QTest::newRow("empty document") << ""
                                    << "<p><br/></p>";
    QTest::newRow("bold italic nests em inside strong") << "<b><i>x</i></b>"
                                                        << "<p><strong><em>x</em></strong></p>";
    // The writer escapes "/", double quotes and apostrophes as numeric or named entities along
    // with < and &.
    QTest::newRow("escaping") << "a &lt; b &amp; c / \"q\" 'x'"
                              << "<p>a &lt; b &amp; c &#47; &quot;q&quot; &#39;x&#39;</p>";
    QTest::newRow("heading lines join") << "<h3>a<br>b</h3>"
                                        << "<h3>a<br/>b</h3>";
    QTest::newRow("lists") << "<ol><li>a<ul><li>b</li></ul></li><li>c</li></ol>"
                           << "<ol><li>a<ul><li>b</li></ul></li><li>c</li></ol>";
    QTest::newRow("checklist")
        << "<ul><li><input type=\"checkbox\" checked>done</li></ul>"
        << "<ul><li data-checked=\"true\" style=\"list-style-type:'\\2611';padding-left: 0.5em;\">done</li></ul>";
    QTest::newRow("quote") << "<blockquote>q</blockquote>"
                           << "<blockquote style=\"border-left: 4px solid #ccc;padding-left: 16px\">q</blockquote>";
    QTest::newRow("code keeps its lines") << "<pre data-language=\"js\">a &lt;\nb</pre>"
                                          << "<pre data-language=\"js\">a &lt;\nb</pre>";
    // An aligned line leaves the shared paragraph and gets its own <p> with a text-align style.
    QTest::newRow("aligned line is its own paragraph") << "<p>a</p><p style=\"text-align:center\">b</p>"
                                                       << "<p>a</p><p style=\"text-align:center\">b</p>";
    QTest::newRow("indent") << "<p style=\"padding-left: 6em\">i</p>"
                            << "<p style=\"padding-left:6.0em\">i</p>";
    // rgb() colours are written as hex, and the size is kept in em.
    QTest::newRow("colour and size on span") << "<span style=\"color: rgb(255, 0, 0); font-size: 1.5em\">c</span>"
                                             << "<p><span style=\"color:#ff0000;font-size: 1.5em\">c</span></p>";
    QTest::newRow("serif font") << "<span style=\"font-family: Georgia, serif\">f</span>"
                                << "<p><span style=\"font-family: Georgia, Times New Roman, serif\">f</span></p>";
    QTest::newRow("image") << "<img src=\"data:image/png;base64,AAAA\">"
                           << "<p><img style=\"max-width: 100%;object-fit: contain\" "
                              "src=\"data:image/png;base64,AAAA\"/></p>";
}

void TestNoteHtml::writing() {
    QFETCH(QString, html);
    QFETCH(QString, written);
    QCOMPARE(roundTrip(html), written);
}

void TestNoteHtml::writingLinks_data() {
    // Links are always written outside the inline marks, with target "_blank" and the & in the
    // query kept escaped.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("written");
    QTest::newRow("bold link: a outside strong")
        << "<b><a href=\"https://x.org/a?b=1&amp;c=2\">l</a></b>"
        << "<p><a href=\"https://x.org/a?b=1&amp;c=2\" target=\"_blank\"><strong>l</strong></a></p>";
    // The leading blank is dropped and "unsafe:" is put before the address.
    QTest::newRow("script scheme is marked unsafe") << "<a href=\" javascript:alert(1)\">j</a>"
                                                    << "<p><a href=\"unsafe:javascript:alert(1)\" "
                                                       "target=\"_blank\">j</a></p>";
    QTest::newRow("mailto stays") << "<a href=\"mailto:a@b.org\">m</a>"
                                  << "<p><a href=\"mailto:a@b.org\" target=\"_blank\">m</a></p>";
}

void TestNoteHtml::writingLinks() {
    QFETCH(QString, html);
    QFETCH(QString, written);
    QCOMPARE(roundTrip(html), written);
}

// Documents the editor can make from its toolbar and from loaded notes: plain, heading, quote and code
// lines, nested lists and checklists, alignment and indent, and runs of every inline mark, with the text's
// special characters and empty lines anywhere.
void TestNoteHtml::writeThenReadGivesTheDocumentBack() {
    // A fixed seed builds the same 300 documents on every run, so a failure can be repeated.
    QRandomGenerator random(20250312);
    const QStringList words{QStringLiteral("knee"), QStringLiteral("a < b"),        QStringLiteral("&amp;"),
                            QStringLiteral("it's"), QStringLiteral("\"q\""),        QStringLiteral("1/2"),
                            QStringLiteral("x  y"), QStringLiteral("\u00e9t\u00e9")};
    for (int round = 0; round < 300; ++round) {
        QTextDocument document;
        QTextCursor cursor(&document);
        // Each document has 1 to 8 lines.
        const int lineCount = 1 + int(random.bounded(8));
        int listDepth = -1;
        QList<QTextList*> lists;
        for (int l = 0; l < lineCount; ++l) {
            QTextBlockFormat block;
            // Kind 0 is plain, possibly aligned or indented; 1 is heading, 2 quote, 3 code, 4
            // numbered list, 5 bullet list and 6 checklist.
            const int kind = int(random.bounded(7));
            if (kind == 1)
                block.setHeadingLevel(1 + int(random.bounded(6)));
            if (kind == 2)
                block.setProperty(NoteFormat::kQuote, true);
            if (kind == 3)
                block.setProperty(NoteFormat::kCodeBlock, true);
            if (kind == 0 && random.bounded(4) == 0)
                block.setAlignment(random.bounded(2) ? Qt::AlignHCenter : Qt::AlignRight);
            if (kind == 0 && random.bounded(4) == 0)
                block.setIndent(1 + int(random.bounded(3)));
            if (kind == 6)
                block.setMarker(random.bounded(2) ? QTextBlockFormat::MarkerType::Checked
                                                  : QTextBlockFormat::MarkerType::Unchecked);
            // The first line reuses the block every new document starts with; later lines insert a
            // block with an empty char format.
            if (l == 0)
                cursor.setBlockFormat(block);
            else
                cursor.insertBlock(block, QTextCharFormat());
            if (kind >= 4) {
                // The depth moves by -1, 0 or +1 from the last list line, kept within 0 and one
                // deeper than before. After a non-list line listDepth is -1, so the depth is 0;
                // from depth 1 it can be 0, 1 or 2.
                const int depth = std::clamp(listDepth + int(random.bounded(3)) - 1, 0, std::max(0, listDepth + 1));
                // Forgets lists deeper than the new depth so the next check looks at the right
                // level.
                lists.resize(std::min<qsizetype>(lists.size(), depth + 1));
                const QTextListFormat::Style style =
                    kind == 4 ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
                // Joins the open list only when it is at this depth, has the same style and
                // matches in being a checklist, judged by its first item's marker. The null check
                // covers padded slots.
                if (lists.size() == depth + 1 && lists.last() && lists.last()->format().style() == style &&
                    (lists.last()->item(0).blockFormat().marker() != QTextBlockFormat::MarkerType::NoMarker) ==
                        (kind == 6)) {
                    lists.last()->add(cursor.block());
                } else {
                    // Otherwise a new list starts, with its indent one more than the depth, which
                    // is how describe() shows nesting.
                    QTextListFormat format;
                    format.setStyle(style);
                    format.setIndent(depth + 1);
                    // Pads missing levels with nullptr so the new list lands at index depth.
                    while (lists.size() < depth)
                        lists.append(nullptr);
                    lists.resize(depth);
                    lists.append(cursor.createList(format));
                }
                listDepth = depth;
            } else {
                // A line that is not a list item closes every open list.
                lists.clear();
                listDepth = -1;
            }
            // 0 to 3 runs, so some lines stay empty and empty lines appear anywhere.
            const int runs = int(random.bounded(4));
            for (int r = 0; r < runs; ++r) {
                QTextCharFormat format;
                // Code lines get no inline marks.
                if (kind != 3) {
                    if (random.bounded(3) == 0 && kind != 1)
                        format.setFontWeight(QFont::Bold);
                    if (random.bounded(3) == 0)
                        format.setFontItalic(true);
                    if (random.bounded(4) == 0)
                        format.setFontUnderline(true);
                    if (random.bounded(5) == 0)
                        format.setFontStrikeOut(true);
                    if (random.bounded(6) == 0) {
                        format.setAnchor(true);
                        format.setAnchorHref(QStringLiteral("https://example.org/p?a=1&b=2"));
                    }
                }
                // Each run is a word plus a blank, so entities, quotes, slashes and double blanks
                // all pass through the writer.
                cursor.insertText(words.at(int(random.bounded(words.size()))) + QLatin1Char(' '), format);
            }
        }
        const std::optional<QString> html = NoteHtmlWriter::write(document);
        QVERIFY(html);
        QTextDocument back;
        QVERIFY(NoteHtmlReader().read(*html, back));
        // Reading the written HTML must give the same document, and writing that again must give
        // identical HTML.
        QCOMPARE(describe(back), describe(document));
        QCOMPARE(NoteHtmlWriter::write(back), html);
    }
}

void TestNoteHtml::strippedFallback() {
    // Tags go, entities are decoded (&nbsp; to a blank, &deg; to a degree sign), and outer blanks
    // are trimmed.
    QCOMPARE(NoteHtmlReader::stripHtmlTags(QStringLiteral(" <p>a&nbsp;&amp;&lt;b&gt; &#39;c&apos; &deg;</p> ")),
             QStringLiteral("a &<b> 'c' \u00b0"));
}

QTEST_MAIN(TestNoteHtml)
#include "test_note_html.moc"
