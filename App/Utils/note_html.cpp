/*
 * Converts note HTML to a QTextDocument and back. Reading parses with Gumbo and walks the body
 * with Builder into a flat list of lines, each with block attributes and runs of formatted text or
 * embeds; build() then writes those lines into the document and links list lines into QTextLists.
 * Writing reads each block's formats back into a LineInfo and groups following lines that share a
 * look into one element. It then emits p, h1–h6, pre, blockquote or nested ul/ol, with inline tags
 * and style declarations. NoteFormat properties carry what Qt formats lack, such as quote, code
 * block, size names and video.
 */
#include "Utils/note_html.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gumbo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Deepest list nesting kept, both when reading and when writing.
constexpr int kMaxListIndent = 5;
// Largest block indent, in steps; parseIndent and infoOf clamp to it.
constexpr int kMaxIndent = 30;

// Check is a bullet list whose items carry a checkbox marker.
enum class ListKind { None, Ordered, Bullet, Check };

// Everything a line inherits from its enclosing blocks; Builder copies it down the tree, and each
// element changes only its own copy.
struct BlockAttrs {
    // Heading level 1 to 6, or 0 for none.
    int heading = 0;
    bool quote = false;
    bool code = false;
    QString codeLanguage;
    ListKind list = ListKind::None;
    // Nesting depth of the list: 0 for a top-level list, capped at kMaxListIndent.
    int listIndent = 0;
    bool checked = false;
    std::optional<Qt::Alignment> align;
    bool rtl = false;
    // Indent in editor steps of 3em, read from padding.
    int indent = 0;
    // Multiple of the normal line height, taken from a unitless line-height.
    std::optional<qreal> lineHeight;

    // Only plain lines lose their alignment, direction and indent at a break.
    bool isPlain() const { return heading == 0 && !quote && !code && list == ListKind::None; }
};

// One piece of a line: text with its char format, or an object replacement character with the
// image format of an embed.
struct Run {
    QString text;
    QTextCharFormat format;
    std::optional<QTextImageFormat> image;
};

struct Line {
    BlockAttrs attrs;
    QList<Run> runs;
};

// ---- style properties ----

QList<std::pair<QString, QString>> declarations(const QString& style) {
    // Splits a style attribute into lowercased names and trimmed values; for example "Color: red;
    // ;font-size:2em" gives (color, red) and (font-size, 2em). Parts with no name before a colon
    // are skipped.
    QList<std::pair<QString, QString>> result;
    for (const QString& part : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        result.append({part.left(colon).trimmed().toLower(), part.mid(colon + 1).trimmed()});
    }
    return result;
}

std::optional<double> number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<QColor> parseColor(const QString& value) {
    // Matches rgb(), rgba(), hsl() and hsla() with three comma-separated numbers, each optionally
    // followed by %, and an optional fourth number.
    static const QRegularExpression functional(
        QStringLiteral(
            "^(rgba?|hsla?)\\(\\s*([\\d.]+)%?\\s*,\\s*([\\d.]+)%?\\s*,\\s*([\\d.]+)%?\\s*(?:,\\s*([\\d.]+)\\s*)?\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = value.trimmed();
    if (const QRegularExpressionMatch m = functional.match(text); m.hasMatch()) {
        const QString kind = m.captured(1).toLower();
        const double a = m.captured(2).toDouble();
        const double b = m.captured(3).toDouble();
        const double c = m.captured(4).toDouble();
        QColor color;
        // rgb components are truncated and clamped to 0..255, so rgb(300, 12.7, 0) gives 255, 12,
        // 0. For hsl the hue wraps at 360 and saturation and lightness are percentages clamped to
        // 0..1, so hsl(450, 50%, 50%) uses a hue of 90 degrees.
        if (kind.startsWith(QLatin1String("rgb")))
            color = QColor(std::clamp(int(a), 0, 255), std::clamp(int(b), 0, 255), std::clamp(int(c), 0, 255));
        else
            color = QColor::fromHslF(std::fmod(a, 360.0) / 360.0, std::clamp(b / 100.0, 0.0, 1.0),
                                     std::clamp(c / 100.0, 0.0, 1.0));
        return color.isValid() ? std::optional(color) : std::nullopt;
    }
    // Anything else, such as names and #hex, goes to QColor::fromString; text it does not know
    // yields nothing, and the property stays unset.
    const QColor color = QColor::fromString(text);
    return color.isValid() ? std::optional(color) : std::nullopt;
}

std::optional<Qt::Alignment> parseAlignment(const QString& value) {
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("left"))
        return Qt::AlignLeft;
    if (v == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (v == QLatin1String("right"))
        return Qt::AlignRight;
    if (v == QLatin1String("justify"))
        return Qt::AlignJustify;
    return std::nullopt;
}

// An indent step is 3em; other units are not indents of the editor.
std::optional<int> parseIndent(const QString& value) {
    const QString v = value.trimmed().toLower();
    // Example: "6em" gives 2 steps, "4em" rounds to 1, and "3rem" or "12px" give nothing.
    if (!v.endsWith(QLatin1String("em")) || v.endsWith(QLatin1String("rem")))
        return std::nullopt;
    const auto em = number(v.chopped(2));
    if (!em)
        return std::nullopt;
    // Negative values clamp to 0 and very large ones to kMaxIndent.
    return std::clamp(int(std::lround(*em / 3.0)), 0, kMaxIndent);
}

void applyFontSize(QTextCharFormat& format, const QString& value, bool dropSizes) {
    // Inside headings sizes are dropped, because the heading level sets the size.
    if (dropSizes)
        return;
    const QString v = value.trimmed().toLower();
    static const QList<std::pair<QLatin1StringView, QLatin1StringView>> named{
        {QLatin1StringView("0.75em"), QLatin1StringView("small")},
        {QLatin1StringView("1.5em"), QLatin1StringView("large")},
        {QLatin1StringView("2.5em"), QLatin1StringView("huge")}};
    static const QHash<QString, qreal> factors{
        {QStringLiteral("small"), 0.75}, {QStringLiteral("large"), 1.5}, {QStringLiteral("huge"), 2.5}};
    // The three named sizes are recognised only in their exact em form. They set the size-name
    // property, which the writer turns back into the same em value, and a point size scaled from
    // the default font.
    for (const auto& [css, name] : named) {
        if (v == css) {
            format.setProperty(NoteFormat::kSize, QString(name));
            format.setFontPointSize(QFont().pointSizeF() * factors.value(QString(name)));
            return;
        }
    }
    // Other units become a pixel size: 12pt gives 16 px, 1.25em gives 20 px and a bare 18 gives
    // 18. rem is tested before em because it also ends with em.
    double pixels = 0;
    if (v.endsWith(QLatin1String("px")))
        pixels = number(v.chopped(2)).value_or(0);
    else if (v.endsWith(QLatin1String("pt")))
        pixels = number(v.chopped(2)).value_or(0) * 4.0 / 3.0;
    else if (v.endsWith(QLatin1String("rem")))
        pixels = number(v.chopped(3)).value_or(0) * 16.0;
    else if (v.endsWith(QLatin1String("em")))
        pixels = number(v.chopped(2)).value_or(0) * 16.0;
    else
        pixels = number(v).value_or(0);
    // Zero, values that do not parse, and sizes of 500 px or more set nothing.
    if (pixels > 0 && pixels < 500)
        format.setProperty(QTextFormat::FontPixelSize, int(std::lround(pixels)));
}

void applyFontFamily(QTextCharFormat& format, const QString& value) {
    QStringList families;
    for (const QString& family : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString name = family.trimmed();
        // A name that opens with a quote loses its first and last characters, so 'Times New Roman'
        // becomes Times New Roman.
        if (name.size() >= 2 && (name.front() == QLatin1Char('"') || name.front() == QLatin1Char('\'')))
            name = name.mid(1, name.size() - 2);
        if (!name.isEmpty())
            families.append(name);
    }
    if (families.isEmpty())
        return;
    QString chosen = families.first();
    // A generic serif or monospace anywhere in the list wins over the first name; for example
    // "Georgia, serif" chooses serif, while every name still goes to the font.
    if (families.contains(QStringLiteral("serif"), Qt::CaseInsensitive))
        chosen = QStringLiteral("serif");
    else if (families.contains(QStringLiteral("monospace"), Qt::CaseInsensitive))
        chosen = QStringLiteral("monospace");
    format.setProperty(NoteFormat::kFamily, chosen);
    format.setFontFamilies(families);
}

void applyCharStyle(QTextCharFormat& format, const QString& style, bool dropSizes) {
    // Names and keywords are compared lowercased, but colours and sizes get the original value;
    // unknown properties are ignored.
    for (const auto& [name, value] : declarations(style)) {
        const QString v = value.toLower();
        if (name == QLatin1String("color")) {
            if (const auto color = parseColor(value))
                format.setForeground(*color);
        } else if (name == QLatin1String("background-color") || name == QLatin1String("background")) {
            if (const auto color = parseColor(value))
                format.setBackground(*color);
        } else if (name == QLatin1String("font-size")) {
            applyFontSize(format, value, dropSizes);
        } else if (name == QLatin1String("font-family")) {
            applyFontFamily(format, value);
        } else if (name == QLatin1String("font-weight")) {
            // Example: 700, bold or bolder is bold; 400, normal or lighter is normal.
            const bool bold =
                v == QLatin1String("bold") || v == QLatin1String("bolder") || number(v).value_or(0) >= 600;
            format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        } else if (name == QLatin1String("font-style")) {
            format.setFontItalic(v == QLatin1String("italic") || v == QLatin1String("oblique"));
        } else if (name == QLatin1String("text-decoration") || name == QLatin1String("text-decoration-line")) {
            // Underline and line-through add to what the format already has; only exactly none
            // clears both.
            if (v.contains(QLatin1String("underline")))
                format.setFontUnderline(true);
            if (v.contains(QLatin1String("line-through")))
                format.setFontStrikeOut(true);
            if (v == QLatin1String("none")) {
                format.setFontUnderline(false);
                format.setFontStrikeOut(false);
            }
        }
    }
}

void applyBlockStyle(BlockAttrs& attrs, const QString& style) {
    for (const auto& [name, value] : declarations(style)) {
        if (name == QLatin1String("text-align")) {
            // A text-align value that is not recognised clears any alignment inherited or set
            // earlier.
            attrs.align = parseAlignment(value);
        } else if (name == QLatin1String("direction")) {
            attrs.rtl = value.trimmed().compare(QLatin1String("rtl"), Qt::CaseInsensitive) == 0;
        } else if (name == QLatin1String("padding-left") || name == QLatin1String("padding-right")) {
            // Right padding counts like left padding, which is how the writer puts the indent on
            // right-to-left lines.
            if (const auto indent = parseIndent(value))
                attrs.indent = *indent;
        } else if (name == QLatin1String("line-height")) {
            // Only a positive unitless number is taken, as a multiple of the line height.
            if (const auto height = number(value); height && *height > 0)
                attrs.lineHeight = *height;
        }
    }
}

// ---- the Gumbo tree ----

QString attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
    return found ? QString::fromUtf8(found->value) : QString();
}

bool hasAttribute(const GumboElement& element, const char* name) {
    return gumbo_get_attribute(&element.attributes, name) != nullptr;
}

// Callers must pass an element node and an index below its child count.
const GumboNode* child(const GumboNode* node, unsigned index) {
    return static_cast<const GumboNode*>(node->v.element.children.data[index]);
}

// The checkbox of a checklist line; nothing for an ordinary item.
std::optional<bool> checkboxOf(const GumboNode* item) {
    // A non-empty data-checked attribute decides alone; any value other than true reads as
    // unchecked.
    const GumboElement& element = item->v.element;
    const QString dataChecked = attribute(element, "data-checked");
    if (!dataChecked.isEmpty())
        return dataChecked == QLatin1String("true");
    // Otherwise the first checkbox input in the item's subtree decides, by whether it has checked.
    // Nested lists are not searched, so a sub-item's box does not mark its parent.
    for (unsigned i = 0; i < element.children.length; ++i) {
        const GumboNode* c = child(item, i);
        if (c->type != GUMBO_NODE_ELEMENT)
            continue;
        if (c->v.element.tag == GUMBO_TAG_INPUT &&
            attribute(c->v.element, "type").compare(QLatin1String("checkbox"), Qt::CaseInsensitive) == 0)
            return hasAttribute(c->v.element, "checked");
        if (c->v.element.tag != GUMBO_TAG_UL && c->v.element.tag != GUMBO_TAG_OL) {
            if (const auto nested = checkboxOf(c))
                return nested;
        }
    }
    return std::nullopt;
}

// Walks the parsed body depth-first, gathering runs into a pending line and closing that line at
// each block boundary or break. Each line takes the attributes of the block that was open when it
// ended.
class Builder {
public:
    QList<Line> lines;

    void walkChildren(const GumboNode* node, const QTextCharFormat& format, const BlockAttrs& block) {
        const GumboElement& element = node->v.element;
        for (unsigned i = 0; i < element.children.length; ++i)
            walk(child(node, i), format, block, element.tag);
    }

    void finish() {
        // A trailing run outside any block becomes a plain line, and an empty body still gives one
        // empty line, so the document gets at least one block.
        if (!m_pending.isEmpty())
            endLine(BlockAttrs());
        if (lines.isEmpty())
            lines.append(Line());
    }

private:
    // Ends a line even when nothing is pending, which is how breaks make empty lines.
    void endLine(const BlockAttrs& attrs) {
        lines.append(Line{attrs, m_pending});
        m_pending.clear();
    }

    // Closes a line only when it has runs, so nested blocks do not leave empty lines between them.
    void flush(const BlockAttrs& attrs) {
        if (!m_pending.isEmpty())
            endLine(attrs);
    }

    // Elements whose leading whitespace children are source layout and are dropped.
    static bool isContainer(GumboTag tag) {
        switch (tag) {
        case GUMBO_TAG_BODY:
        case GUMBO_TAG_DIV:
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_UL:
        case GUMBO_TAG_OL:
        case GUMBO_TAG_LI:
        case GUMBO_TAG_TABLE:
        case GUMBO_TAG_TBODY:
        case GUMBO_TAG_THEAD:
        case GUMBO_TAG_TFOOT:
        case GUMBO_TAG_TR:
            return true;
        default:
            return false;
        }
    }

    void text(const QString& text, const QTextCharFormat& format, const BlockAttrs& block) {
        if (!block.code) {
            m_pending.append(Run{text, format, std::nullopt});
            return;
        }
        // Code keeps its own line breaks; it carries no formatting.
        const QStringList parts = text.split(QLatin1Char('\n'));
        // Example: "a\n\nb" in code ends two lines, a and an empty one, and leaves b pending.
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                endLine(block);
            if (!parts.at(i).isEmpty())
                m_pending.append(Run{parts.at(i), QTextCharFormat(), std::nullopt});
        }
    }

    void walk(const GumboNode* node, QTextCharFormat format, const BlockAttrs& block, GumboTag parent) {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
            text(QString::fromUtf8(node->v.text.text), format, block);
            return;
        case GUMBO_NODE_WHITESPACE:
            // Blanks between blocks are layout of the source, not text.
            if (block.code || !(m_pending.isEmpty() && isContainer(parent)))
                text(QString::fromUtf8(node->v.text.text), format, block);
            return;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            break;
        default:
            return;
        }
        const GumboElement& element = node->v.element;
        const QString style = attribute(element, "style");
        switch (element.tag) {
        // These elements and everything inside them produce no text.
        case GUMBO_TAG_HEAD:
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_NOSCRIPT:
        case GUMBO_TAG_INPUT:
        case GUMBO_TAG_TITLE:
            return;
        case GUMBO_TAG_BR: {
            BlockAttrs attrs = block;
            // An empty aligned line is written as a paragraph holding one break: that break is the line.
            const GumboNode* parentNode = node->parent;
            const bool onlyContent = m_pending.isEmpty() && parentNode && parentNode->type == GUMBO_NODE_ELEMENT &&
                                     parentNode->v.element.tag == GUMBO_TAG_P &&
                                     parentNode->v.element.children.length == 1;
            // Example: in <p style="text-align:center">a<br>b</p>, line a ends with no alignment
            // and only b keeps the centring, while <p style="text-align:center"><br></p> keeps it
            // because its single break is the line.
            if (attrs.isPlain() && !onlyContent) {
                attrs.align.reset();
                attrs.rtl = false;
                attrs.indent = 0;
            }
            endLine(attrs);
            return;
        }
        case GUMBO_TAG_B:
        case GUMBO_TAG_STRONG:
            format.setFontWeight(QFont::Bold);
            break;
        case GUMBO_TAG_I:
        case GUMBO_TAG_EM:
            format.setFontItalic(true);
            break;
        case GUMBO_TAG_U:
        case GUMBO_TAG_INS:
            format.setFontUnderline(true);
            break;
        case GUMBO_TAG_S:
        case GUMBO_TAG_DEL:
        case GUMBO_TAG_STRIKE:
            format.setFontStrikeOut(true);
            break;
        case GUMBO_TAG_SUB:
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            break;
        case GUMBO_TAG_SUP:
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            break;
        case GUMBO_TAG_A:
            // A link without href adds no anchor; rel is kept only on links that have one.
            if (hasAttribute(element, "href")) {
                format.setAnchor(true);
                format.setAnchorHref(attribute(element, "href"));
                if (hasAttribute(element, "rel"))
                    format.setProperty(NoteFormat::kRel, attribute(element, "rel"));
            }
            break;
        case GUMBO_TAG_CODE:
            // Inside a pre block a code tag adds nothing, because the whole block is code.
            if (!block.code) {
                format.setProperty(NoteFormat::kInlineCode, true);
                format.setFontFixedPitch(true);
            }
            break;
        case GUMBO_TAG_IMG:
            // Images and embeds take the surrounding char format and add no text of their own.
            embed(attribute(element, "src"), format, false);
            return;
        case GUMBO_TAG_VIDEO:
        case GUMBO_TAG_IFRAME: {
            QString src = attribute(element, "src");
            // A video or iframe without src takes the first source child with a non-empty src.
            for (unsigned i = 0; src.isEmpty() && i < element.children.length; ++i) {
                const GumboNode* c = child(node, i);
                if (c->type == GUMBO_NODE_ELEMENT && c->v.element.tag == GUMBO_TAG_SOURCE)
                    src = attribute(c->v.element, "src");
            }
            embed(src, format, true);
            return;
        }
        case GUMBO_TAG_UL:
        case GUMBO_TAG_OL:
            list(node, format, block);
            return;
        case GUMBO_TAG_P:
        case GUMBO_TAG_H1:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
        case GUMBO_TAG_H5:
        case GUMBO_TAG_H6:
        case GUMBO_TAG_DIV:
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_LI:
        case GUMBO_TAG_TR:
        case GUMBO_TAG_TABLE: {
            // Pending runs are closed under the outer block's attributes before this block's own
            // are set up.
            flush(block);
            BlockAttrs own = block;
            const bool heading = element.tag >= GUMBO_TAG_H1 && element.tag <= GUMBO_TAG_H6;
            if (heading)
                own.heading = 1 + int(element.tag) - int(GUMBO_TAG_H1);
            if (element.tag == GUMBO_TAG_BLOCKQUOTE) {
                own.quote = true;
                // The quote's own border and padding are its look, not an indent.
                QString rest;
                for (const auto& [name, value] : declarations(style)) {
                    // Drops the border-left and px padding-left that the writer puts on quotes; an
                    // em padding-left still counts as an indent.
                    if (name != QLatin1String("border-left") &&
                        !(name == QLatin1String("padding-left") && value.endsWith(QLatin1String("px"))))
                        rest += name + QLatin1Char(':') + value + QLatin1Char(';');
                }
                applyBlockStyle(own, rest);
            } else if (element.tag == GUMBO_TAG_PRE) {
                own.code = true;
                // A pre block takes no style, align or dir attributes, and its char style is
                // skipped below as well.
                own.codeLanguage = attribute(element, "data-language");
            } else if (element.tag != GUMBO_TAG_TR && element.tag != GUMBO_TAG_TABLE) {
                applyBlockStyle(own, style);
                if (const auto align = parseAlignment(attribute(element, "align")))
                    own.align = align;
                const QString dir = attribute(element, "dir");
                if (!dir.isEmpty())
                    own.rtl = dir.compare(QLatin1String("rtl"), Qt::CaseInsensitive) == 0;
            }
            QTextCharFormat inner = format;
            if (element.tag != GUMBO_TAG_PRE)
                applyCharStyle(inner, style, false);
            // m_headingDepth makes inline elements inside a heading drop font sizes.
            if (heading)
                m_headingDepth++;
            walkChildren(node, inner, own);
            if (heading)
                m_headingDepth--;
            // Closes the block's last line with the block's own attributes.
            flush(own);
            return;
        }
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TH: {
            // Cells of a row share its line, a tab apart.
            if (!m_pending.isEmpty())
                m_pending.append(Run{QStringLiteral("\t"), format, std::nullopt});
            // Example: a row with cells a and b becomes the one line "a\tb"; an empty first cell
            // adds no tab.
            walkChildren(node, format, block);
            return;
        }
        default:
            break;
        }
        // Any other element, such as span, font or an unknown tag, applies only its char style and
        // walks on.
        applyCharStyle(format, style, m_headingDepth > 0);
        walkChildren(node, format, block);
    }

    void list(const GumboNode* node, const QTextCharFormat& format, const BlockAttrs& block) {
        // Text before the list is closed as its own line.
        flush(block);
        const GumboElement& element = node->v.element;
        bool checklist = false;
        // The list is a checklist if any of its li children has a checkbox.
        for (unsigned i = 0; i < element.children.length && !checklist; ++i) {
            const GumboNode* c = child(node, i);
            checklist = c->type == GUMBO_NODE_ELEMENT && c->v.element.tag == GUMBO_TAG_LI && checkboxOf(c);
        }
        BlockAttrs own = block;
        own.heading = 0;
        own.code = false;
        // Example: a ul inside a top-level list item gets depth 1, a list nested in that gets
        // depth 2, and depth stops at kMaxListIndent.
        own.listIndent = block.list == ListKind::None ? 0 : std::min(block.listIndent + 1, kMaxListIndent);
        own.list = checklist ? ListKind::Check : element.tag == GUMBO_TAG_OL ? ListKind::Ordered : ListKind::Bullet;
        own.checked = false;
        for (unsigned i = 0; i < element.children.length; ++i) {
            const GumboNode* c = child(node, i);
            BlockAttrs item = own;
            if (checklist && c->type == GUMBO_NODE_ELEMENT && c->v.element.tag == GUMBO_TAG_LI)
                item.checked = checkboxOf(c).value_or(false);
            // Whitespace between items is passed with the list tag as its parent, so it is dropped
            // like container whitespace.
            walk(c, format, item, element.tag);
        }
        flush(own);
    }

    void embed(const QString& src, const QTextCharFormat& format, bool video) {
        // An embed without a source is dropped.
        if (src.isEmpty())
            return;
        QTextImageFormat image;
        // The image inherits the surrounding char format, so a picture inside a link keeps its
        // anchor.
        image.merge(format);
        image.setName(src);
        if (video)
            image.setProperty(NoteFormat::kVideo, true);
        // The object replacement character stands for the embed in the document text.
        m_pending.append(Run{QString(QChar::ObjectReplacementCharacter), format, image});
    }

    // Runs of the line being gathered; endLine moves them into lines.
    QList<Run> m_pending;
    int m_headingDepth = 0;
};

// Newlines of the server's text become "<br></br>", which HTML5 reads as two line breaks; inside pre they
// stay the code's own line breaks.
QString replaceNewlines(const QString& html) {
    static const QRegularExpression pre(QStringLiteral("<pre\\b.*?</pre\\s*>"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
    QString result;
    qsizetype from = 0;
    // Example: "a\nb<pre>x\ny</pre>" becomes "a<br></br>b<pre>x\ny</pre>".
    auto outside = [&result](QStringView text) {
        result += text.toString().replace(QLatin1Char('\n'), QLatin1String("<br></br>"));
    };
    for (auto it = pre.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        outside(QStringView(html).mid(from, m.capturedStart() - from));
        result += m.captured();
        from = m.capturedEnd();
    }
    outside(QStringView(html).mid(from));
    return result;
}

const GumboNode* findBody(const GumboNode* node) {
    // Only document and element nodes are searched, and the first body found depth-first is
    // returned.
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
        return nullptr;
    if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_BODY)
        return node;
    const GumboVector& children =
        node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        if (const GumboNode* body = findBody(static_cast<const GumboNode*>(children.data[i])))
            return body;
    }
    return nullptr;
}

QTextListFormat::Style listStyle(ListKind kind) {
    // Check lists use the disc style too; their items differ only by marker.
    return kind == ListKind::Ordered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
}

QTextBlockFormat blockFormatOf(const BlockAttrs& attrs) {
    QTextBlockFormat format;
    if (attrs.heading > 0)
        format.setHeadingLevel(attrs.heading);
    if (attrs.quote)
        format.setProperty(NoteFormat::kQuote, true);
    if (attrs.code) {
        format.setProperty(NoteFormat::kCodeBlock, true);
        if (!attrs.codeLanguage.isEmpty())
            format.setProperty(NoteFormat::kCodeLanguage, attrs.codeLanguage);
    }
    if (attrs.align)
        format.setAlignment(*attrs.align);
    if (attrs.rtl)
        format.setLayoutDirection(Qt::RightToLeft);
    if (attrs.indent > 0)
        format.setIndent(attrs.indent);
    // The checkbox is stored as the block's marker, which infoOf reads back.
    if (attrs.list == ListKind::Check)
        format.setMarker(attrs.checked ? QTextBlockFormat::MarkerType::Checked
                                       : QTextBlockFormat::MarkerType::Unchecked);
    if (attrs.lineHeight)
        format.setLineHeight(*attrs.lineHeight * 100.0, QTextBlockFormat::ProportionalHeight);
    return format;
}

QTextCharFormat headingCharFormat(int level) {
    // Example: level 2 is bold at 1.5 times the default font's point size; levels outside 1..6 are
    // clamped.
    static const qreal factors[] = {2.0, 1.5, 1.25, 1.1, 1.0, 0.9};
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setFontPointSize(QFont().pointSizeF() * factors[std::clamp(level, 1, 6) - 1]);
    return format;
}

void build(const QList<Line>& lines, QTextDocument& document) {
    // The document is rebuilt from scratch inside one edit block, so the whole read is a single
    // undo step.
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // The list open at each nesting depth, so that numbering runs on across a nested list.
    QList<std::pair<ListKind, QTextList*>> open;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& line = lines.at(i);
        const QTextBlockFormat blockFormat = blockFormatOf(line.attrs);
        // The first line reuses the block a cleared document already has; each later line inserts
        // a new block with an empty char format.
        if (i == 0)
            cursor.setBlockFormat(blockFormat);
        else
            cursor.insertBlock(blockFormat, QTextCharFormat());
        if (line.attrs.list == ListKind::None) {
            // A non-list line closes every open list, so a list after it numbers from 1 again.
            open.clear();
        } else {
            const int depth = line.attrs.listIndent;
            // Lists deeper than this line are closed.
            open.resize(std::min<qsizetype>(open.size(), depth + 1));
            // A line joins the list open at its depth when the kind matches. Otherwise a new list
            // is created with indent depth + 1, shallower gaps are filled with empty entries, and
            // the new list takes this depth. Example: ordered at depth 0, bullet at depth 1, then
            // ordered at depth 0 gives one decimal list numbered 1, 2 around one bullet list.
            if (open.size() == depth + 1 && open.last().first == line.attrs.list) {
                open.last().second->add(cursor.block());
            } else {
                QTextListFormat listFormat;
                listFormat.setStyle(listStyle(line.attrs.list));
                listFormat.setIndent(depth + 1);
                QTextList* list = cursor.createList(listFormat);
                open.resize(std::min<qsizetype>(open.size(), depth));
                while (open.size() < depth)
                    open.append({ListKind::None, nullptr});
                open.append({line.attrs.list, list});
            }
        }
        // Heading lines start every run from bold and a scaled size, and the run's own format is
        // merged over that.
        const QTextCharFormat base = line.attrs.heading > 0 ? headingCharFormat(line.attrs.heading) : QTextCharFormat();
        for (const Run& run : line.runs) {
            if (run.image) {
                // Embeds are inserted with their image format alone.
                cursor.insertImage(*run.image);
                continue;
            }
            QTextCharFormat format = base;
            format.merge(run.format);
            // Code lines are set to fixed pitch, because code runs carry no format.
            if (line.attrs.code)
                format.setFontFixedPitch(true);
            cursor.insertText(run.text, format);
        }
    }
    cursor.endEditBlock();
}

} // namespace

bool NoteHtmlReader::read(const QString& html, QTextDocument& document) const {
    // Whitespace around the HTML is trimmed before newlines turn into breaks, so leading and
    // trailing newlines add no empty lines.
    const QByteArray source = replaceNewlines(html.trimmed()).toUtf8();
    // The parse output is freed with the same options it was parsed with, on every return.
    std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, source.constData(), size_t(source.size())),
        [](GumboOutput* parsed) { gumbo_destroy_output(&kGumboDefaultOptions, parsed); });
    // A missing output or body clears the document and returns false; otherwise the document is
    // replaced and true is returned.
    if (!output) {
        document.clear();
        return false;
    }
    const GumboNode* body = findBody(output->document);
    if (!body) {
        document.clear();
        return false;
    }
    Builder builder;
    builder.walkChildren(body, QTextCharFormat(), BlockAttrs());
    builder.finish();
    build(builder.lines, document);
    return true;
}

QString NoteHtmlReader::stripHtmlTags(QString html) {
    // Tags are removed by pattern rather than parsed: anything from < to the next > goes, so
    // "<p>a&amp;b</p>" ends as "a&b".
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    html.remove(tags);
    static const std::pair<const char*, const char*> entities[] = {
        {"&nbsp;", " "},     {"&amp;", "&"},      {"&lt;", "<"},        {"&gt;", ">"},
        {"&quot;", "\""},    {"&#39;", "'"},      {"&apos;", "'"},      {"&copy;", "\u00a9"},
        {"&reg;", "\u00ae"}, {"&deg;", "\u00b0"}, {"&euro;", "\u20ac"},
    };
    // Only the listed entities are replaced; any others stay as written, and the result is
    // trimmed.
    for (const auto& [entity, character] : entities)
        html.replace(QLatin1String(entity), QString::fromUtf8(character));
    return html.trimmed();
}

// ---------------------------------------------------------------- writing

namespace {

// What the writer needs of one block, read from its formats; lines with equal align, rtl and
// indent can share an element.
struct LineInfo {
    QTextBlock block;
    ListKind list = ListKind::None;
    int listIndent = 0;
    bool checked = false;
    int heading = 0;
    bool quote = false;
    bool code = false;
    QString language;
    std::optional<Qt::Alignment> align;
    bool rtl = false;
    int indent = 0;

    bool plain() const { return list == ListKind::None && heading == 0 && !quote && !code; }
    bool sameLook(const LineInfo& other) const {
        return align == other.align && rtl == other.rtl && indent == other.indent;
    }
};

LineInfo infoOf(const QTextBlock& block) {
    LineInfo info;
    info.block = block;
    const QTextBlockFormat format = block.blockFormat();
    // Decimal, alpha and roman styles all count as ordered; any other list style is a bullet.
    if (const QTextList* list = block.textList()) {
        const QTextListFormat::Style style = list->format().style();
        const bool ordered = style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha ||
                             style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListLowerRoman ||
                             style == QTextListFormat::ListUpperRoman;
        // A marker of any kind makes the line a checklist item.
        const bool check = format.marker() != QTextBlockFormat::MarkerType::NoMarker;
        info.list = check ? ListKind::Check : ordered ? ListKind::Ordered : ListKind::Bullet;
        info.checked = format.marker() == QTextBlockFormat::MarkerType::Checked;
        // The list format's indent, 1-based as build() sets it, becomes a 0-based depth clamped to
        // 0..kMaxListIndent.
        info.listIndent = std::clamp(list->format().indent() - 1, 0, kMaxListIndent);
    }
    // List lines never count as headings.
    info.heading = info.list == ListKind::None ? std::min(format.headingLevel(), 6) : 0;
    info.quote = format.property(NoteFormat::kQuote).toBool();
    info.code = format.property(NoteFormat::kCodeBlock).toBool();
    info.language = format.property(NoteFormat::kCodeLanguage).toString();
    // Only an explicit horizontal alignment is kept, with absolute masked off, so
    // AlignLeft|AlignAbsolute reads as left.
    if (format.hasProperty(QTextFormat::BlockAlignment)) {
        const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
        if (horizontal & (Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify))
            info.align = horizontal;
    }
    info.rtl = format.layoutDirection() == Qt::RightToLeft;
    info.indent = std::clamp(format.indent(), 0, kMaxIndent);
    return info;
}

QString alignmentName(Qt::Alignment align) {
    // Because of the order of the tests, centre wins over right and justify; anything else is
    // left.
    if (align & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    if (align & Qt::AlignJustify)
        return QStringLiteral("justify");
    return QStringLiteral("left");
}

QStringList lineDeclarations(const LineInfo& line) {
    QStringList list;
    // Example: indent 2 on a right-to-left line gives padding-right:6.0em, which parseIndent reads
    // back as 2 steps.
    if (line.indent > 0)
        list << QStringLiteral("padding-%1:%2em")
                    .arg(line.rtl ? QStringLiteral("right") : QStringLiteral("left"))
                    .arg(QString::number(line.indent * 3.0, 'f', 1));
    if (line.align)
        list << QStringLiteral("text-align:") + alignmentName(*line.align);
    // Without an explicit alignment, rtl adds text-align:inherit; parseAlignment rejects inherit,
    // so reading gives no alignment back.
    if (line.rtl)
        list << (line.align ? QStringLiteral("direction:rtl") : QStringLiteral("direction:rtl; text-align:inherit"));
    return list;
}

QString styleAttribute(const QStringList& declarations) {
    if (declarations.isEmpty())
        return {};
    // Declarations are joined with semicolons into one double-quoted attribute; an empty list
    // writes nothing.
    return QStringLiteral(" style=\"") + declarations.join(QLatin1Char(';')) + QLatin1Char('"');
}

bool validFamily(const QString& family) {
    // Only names of 1 to 30 letters, digits, spaces, underscores or hyphens are written; other
    // families are left out.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9 _-]{1,30}$"));
    return pattern.match(family).hasMatch();
}

QStringList runDeclarations(const QTextCharFormat& format) {
    QStringList list;
    // Colours are written as #rrggbb names.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        list << QStringLiteral("color:") + format.foreground().color().name();
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        list << QStringLiteral("background-color:") + format.background().color().name();
    const QString family = format.property(NoteFormat::kFamily).toString();
    // serif and monospace go out as fixed family lists, which applyFontFamily reads back to the
    // same generic name.
    if (family == QLatin1String("serif"))
        list << QStringLiteral("font-family: Georgia, Times New Roman, serif");
    else if (family == QLatin1String("monospace"))
        list << QStringLiteral("font-family: Monaco, Courier New, monospace");
    else if (validFamily(family))
        list << QStringLiteral("font-family:") + family;
    const QString size = format.property(NoteFormat::kSize).toString();
    // Only the three size names are written, as the em values applyFontSize maps back to them;
    // pixel sizes are not written.
    if (size == QLatin1String("small"))
        list << QStringLiteral("font-size: 0.75em");
    else if (size == QLatin1String("large"))
        list << QStringLiteral("font-size: 1.5em");
    else if (size == QLatin1String("huge"))
        list << QStringLiteral("font-size: 2.5em");
    return list;
}

QString linkAttributes(const QTextCharFormat& format) {
    // The link target is passed through sanitizeLink and escaped, and escaped slashes are turned
    // back into plain ones; every link gets target _blank.
    QString attributes = QStringLiteral(" href=\"") +
                         NoteHtmlWriter::escapeText(NoteHtmlWriter::sanitizeLink(format.anchorHref()))
                             .replace(QLatin1String("&#47;"), QLatin1String("/")) +
                         QStringLiteral("\" target=\"_blank\"");
    if (format.hasProperty(NoteFormat::kRel))
        attributes += QStringLiteral(" rel=\"") +
                      NoteHtmlWriter::escapeText(format.property(NoteFormat::kRel).toString()) + QLatin1Char('"');
    return attributes;
}

QString srcOf(const QString& name) {
    // Example: a/b?x=1&y=2 is written as a/b?x=1&amp;y=2.
    return NoteHtmlWriter::escapeText(name).replace(QLatin1String("&#47;"), QLatin1String("/"));
}

QString writeEmbed(const QTextImageFormat& image) {
    // Embeds marked as video are written as iframes and never wrapped in a link.
    if (image.property(NoteFormat::kVideo).toBool())
        return QStringLiteral("<iframe frameborder=\"0\" allowfullscreen=\"true\" src=\"") + srcOf(image.name()) +
               QStringLiteral("\"></iframe>");
    QString img = QStringLiteral("<img style=\"max-width: 100%;object-fit: contain\" src=\"") + srcOf(image.name()) +
                  QStringLiteral("\"/>");
    if (image.isAnchor() && !image.anchorHref().isEmpty())
        img = QStringLiteral("<a") + linkAttributes(image) + QLatin1Char('>') + img + QStringLiteral("</a>");
    return img;
}

QString writeRun(const QString& text, const QTextCharFormat& format, const LineInfo& line) {
    // Code lines are written as escaped text only; the pre element carries the block.
    if (line.code)
        return NoteHtmlWriter::escapeText(text);
    const bool inlineCode = format.property(NoteFormat::kInlineCode).toBool();
    // A heading's own size and weight come with the heading.
    const bool bold = line.heading == 0 && format.fontWeight() >= QFont::DemiBold;
    struct Tag {
        QString name;
        QString attributes;
    };
    QList<Tag> tags;
    // Tags open in a fixed order (a, sub or sup, strong, em, s, u, code) and close in reverse, so
    // each run is well nested.
    const bool link = format.isAnchor() && !format.anchorHref().isEmpty();
    if (link)
        tags.append({QStringLiteral("a"), linkAttributes(format)});
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        tags.append({QStringLiteral("sub"), {}});
    else if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        tags.append({QStringLiteral("sup"), {}});
    if (bold)
        tags.append({QStringLiteral("strong"), {}});
    if (format.fontItalic())
        tags.append({QStringLiteral("em"), {}});
    if (format.fontStrikeOut())
        tags.append({QStringLiteral("s"), {}});
    if (format.fontUnderline())
        tags.append({QStringLiteral("u"), {}});
    if (inlineCode)
        tags.append({QStringLiteral("code"), {}});
    // Inline code gets no style declarations; other runs put theirs on the outermost tag, or on a
    // span when there is no tag.
    const QStringList declarations = inlineCode ? QStringList() : runDeclarations(format);
    if (!declarations.isEmpty()) {
        if (tags.isEmpty())
            tags.append({QStringLiteral("span"), {}});
        tags.first().attributes += styleAttribute(declarations);
    }
    QString html;
    for (const Tag& tag : tags)
        html += QLatin1Char('<') + tag.name + tag.attributes + QLatin1Char('>');
    html += NoteHtmlWriter::escapeText(text);
    for (auto it = tags.crbegin(); it != tags.crend(); ++it)
        html += QStringLiteral("</") + it->name + QLatin1Char('>');
    return html;
}

QString writeContent(const LineInfo& line) {
    QString html;
    for (auto it = line.block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        // Embeds are recognised by their image char format.
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            // One object per replacement character.
            for (qsizetype i = 0; i < fragment.length(); ++i)
                html += writeEmbed(format.toImageFormat());
            continue;
        }
        html += writeRun(fragment.text(), format, line);
    }
    return html;
}

// Lines of one element, joined by `separator`; a last empty line is written out so that reading gives it back.
QString joinLines(const QList<LineInfo>& lines, qsizetype from, qsizetype to, const QString& separator) {
    QString html;
    for (qsizetype i = from; i < to; ++i) {
        if (i > from)
            html += separator;
        html += writeContent(lines.at(i));
    }
    // A block length of 1 means the block holds only its separator. Example: lines a and an empty
    // line, joined by <br/>, give a<br/><br/>, and the second break is what the reader turns into
    // the empty line.
    if (lines.at(to - 1).block.length() <= 1)
        html += separator;
    return html;
}

// Writes one list starting at lines[index] and moves index past every line it uses. Lines of this
// depth and kind become items, and deeper lines become a nested list inside the open item. A
// shallower or non-list line, or a line of another kind at this depth, ends the list.
QString writeList(const QList<LineInfo>& lines, qsizetype& index) {
    const LineInfo& first = lines.at(index);
    const int depth = first.listIndent;
    const ListKind kind = first.list;
    const QString tag = kind == ListKind::Ordered ? QStringLiteral("ol") : QStringLiteral("ul");
    QString html = QLatin1Char('<') + tag + QLatin1Char('>');
    bool itemOpen = false;
    while (index < lines.size()) {
        const LineInfo& line = lines.at(index);
        if (line.list == ListKind::None || line.listIndent < depth)
            break;
        if (line.listIndent == depth && line.list != kind)
            break;
        if (line.listIndent > depth) {
            // A deeper line with no item before it gets an empty li to hold the nested list.
            if (!itemOpen) {
                html += QStringLiteral("<li>");
                itemOpen = true;
            }
            html += writeList(lines, index);
            continue;
        }
        if (itemOpen)
            html += QStringLiteral("</li>");
        html += QStringLiteral("<li");
        // A checkbox is written as data-checked for reading back, together with a list-style-type
        // marker chosen by its state.
        if (line.list == ListKind::Check)
            html += line.checked ? QStringLiteral(" data-checked=\"true\"") : QStringLiteral(" data-checked=\"false\"");
        QStringList declarations;
        if (line.list == ListKind::Check)
            declarations << (line.checked ? QStringLiteral("list-style-type:'\\2611';padding-left: 0.5em;")
                                          : QStringLiteral("list-style-type:'\\2610';padding-left: 0.5em;"));
        html += styleAttribute(declarations + lineDeclarations(line)) + QLatin1Char('>');
        const QString content = writeContent(line);
        // An empty item is written as a break, so the reader still makes a line of it.
        html += content.isEmpty() ? QStringLiteral("<br/>") : content;
        itemOpen = true;
        ++index;
    }
    if (itemOpen)
        html += QStringLiteral("</li>");
    return html + QStringLiteral("</") + tag + QLatin1Char('>');
}

} // namespace

std::optional<QString> NoteHtmlWriter::write(const QTextDocument& document) {
    QList<LineInfo> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines.append(infoOf(block));
    // A document without blocks is written as one empty paragraph.
    if (lines.isEmpty())
        return QStringLiteral("<p><br/></p>");
    QString html;
    qsizetype i = 0;
    while (i < lines.size()) {
        const LineInfo& line = lines.at(i);
        // writeList moves i past the lines it writes.
        if (line.list != ListKind::None) {
            html += writeList(lines, i);
            continue;
        }
        qsizetype end = i + 1;
        // Decides which following lines join this element. A plain line takes only further plain
        // lines, and only when it has no alignment, direction or indent. A heading takes lines of
        // the same level and look, code takes code lines of the same language, and a quote takes
        // quote lines of the same look.
        auto continues = [&](const LineInfo& next) {
            if (line.plain())
                return next.plain() && next.sameLook(line) && !line.align && !line.rtl && line.indent == 0;
            if (line.heading > 0)
                return next.heading == line.heading && next.sameLook(line) && !next.quote && !next.code &&
                       next.list == ListKind::None;
            if (line.code)
                return next.code && next.language == line.language;
            return next.quote && !next.code && next.heading == 0 && next.list == ListKind::None && next.sameLook(line);
        };
        while (end < lines.size() && continues(lines.at(end)))
            ++end;
        // Example: code lines x and y with language js are written as <pre
        // data-language="js">x\ny</pre>.
        if (line.code) {
            html += QStringLiteral("<pre");
            if (!line.language.isEmpty())
                html += QStringLiteral(" data-language=\"") + escapeText(line.language) + QLatin1Char('"');
            // HTML drops a newline right after <pre>: a first empty line needs one more.
            html += QLatin1Char('>') + (line.block.length() <= 1 ? QStringLiteral("\n") : QString()) +
                    joinLines(lines, i, end, QStringLiteral("\n")) + QStringLiteral("</pre>");
        } else if (line.quote) {
            // The quote's own border and px padding, which the reader strips again, come before
            // the line's indent and alignment.
            QStringList declarations{QStringLiteral("border-left: 4px solid #ccc"),
                                     QStringLiteral("padding-left: 16px")};
            html += QStringLiteral("<blockquote") + styleAttribute(declarations + lineDeclarations(line)) +
                    QLatin1Char('>') + joinLines(lines, i, end, QStringLiteral("<br/>")) +
                    QStringLiteral("</blockquote>");
        } else {
            const QString tag = line.heading > 0 ? QStringLiteral("h%1").arg(line.heading) : QStringLiteral("p");
            html += QLatin1Char('<') + tag + styleAttribute(lineDeclarations(line)) + QLatin1Char('>') +
                    joinLines(lines, i, end, QStringLiteral("<br/>")) + QStringLiteral("</") + tag + QLatin1Char('>');
        }
        i = end;
    }
    return html;
}

QString NoteHtmlWriter::escapeText(const QString& text) {
    // Escapes the five HTML-special characters and the slash as well, so a<b/c becomes
    // a&lt;b&#47;c.
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        case '/':
            out += QLatin1String("&#47;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString NoteHtmlWriter::sanitizeLink(const QString& target) {
    // A target that starts with an allowed scheme, #, / or data:image/ passes; any other gets
    // unsafe: in front, so javascript:x becomes unsafe:javascript:x.
    static const QRegularExpression safe(
        QStringLiteral("^(?:(?:https?|ftp|sftp|file|blob|mailto|tel):|#|/|data:image/)"),
        QRegularExpression::CaseInsensitiveOption);
    qsizetype start = 0;
    // Leading whitespace is removed before matching and is not written back, so " #top" comes out
    // as "#top".
    while (start < target.size() && target.at(start).isSpace())
        ++start;
    const QString trimmed = target.mid(start);
    return safe.match(trimmed).hasMatch() ? trimmed : QStringLiteral("unsafe:") + trimmed;
}
