#pragma once

#include <QString>
#include <QTextFormat>

#include <optional>

class QTextDocument;

// The note's sections travel as HTML. These properties carry on a QTextDocument what its own formats
// have no field for, so that writing a loaded section gives back what was read.
namespace NoteFormat {
// Block properties.
constexpr int kQuote = QTextFormat::UserProperty + 100;        // bool
constexpr int kCodeBlock = QTextFormat::UserProperty + 101;    // bool
constexpr int kCodeLanguage = QTextFormat::UserProperty + 102; // text
// Character properties.
constexpr int kSize = QTextFormat::UserProperty + 110;       // "small", "large" or "huge"
constexpr int kFamily = QTextFormat::UserProperty + 111;     // "serif", "monospace" or a family name
constexpr int kInlineCode = QTextFormat::UserProperty + 112; // bool
constexpr int kRel = QTextFormat::UserProperty + 113;        // a link's rel
constexpr int kVideo = QTextFormat::UserProperty + 114;      // bool, on an image format: a video's address
} // namespace NoteFormat

// Reads a section's HTML into an editor document. HTML5 parsing is Gumbo's; the mapping onto the
// document is ours. Paragraphs, headings, list items, div, blockquote and pre end a line.
class NoteHtmlReader {
public:
    // Replaces the document's content; false (the document left empty) when the HTML could not be read.
    bool read(const QString& html, QTextDocument& document) const;

    // The fallback for text that cannot be read: tags removed, the common entities decoded, trimmed.
    static QString stripHtmlTags(QString html);
};

// Writes an editor document as the note's HTML: one text without line breaks between elements. Nothing
// when the document holds something that cannot be written.
class NoteHtmlWriter {
public:
    static std::optional<QString> write(const QTextDocument& document);
    // Text escaped for the note's HTML ("&", "<", ">", '"', "'" and "/").
    static QString escapeText(const QString& text);
    // A link target as written: leading blanks removed, "unsafe:" before a scheme outside the known ones.
    static QString sanitizeLink(const QString& target);
};
