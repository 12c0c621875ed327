/*
 * Builds a scrollable help page: a back bar titled with the topic over a column of sections picked
 * by that topic, each a bold accented title, an optional justified paragraph and rows of dotted
 * bullet points. Spacer widgets between the parts are collected in m_gaps so that placeGaps can
 * give all of them one shared height, first during construction and again each time ScreenUnits
 * emits changed. addSection uses the column's parent widget as the owner of its labels, so the
 * column must already be installed on its content widget before any section is added.
 */
#include "Views/help/about_screen.h"

#include "Utils/app_colors.h"
#include "Utils/app_style.h"
#include "Utils/screen_units.h"
#include "Views/help/back_top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTitleSize = 18;
constexpr int kTextSize = 16;
constexpr int kDotSize = 10;
constexpr int kInnerGap = 10;
// Passed to ScreenUnits::h on every resize of the gaps, so the gap height is recomputed each time
// instead of being kept in pixels.
constexpr double kSectionGapPercent = 1;

// Bullet marker: a primary-coloured circle filling its kDotSize square, drawn antialiased and with
// no outline.
class BulletDot : public QWidget {
public:
    explicit BulletDot(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("helpBulletDot"));
        setFixedSize(kDotSize, kDotSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::primaryColor);
        painter.drawEllipse(rect());
    }
};

// Body text for paragraphs and bullet points. Word wrap makes long text grow downward inside the
// column instead of widening it.
QLabel* textLabel(const QString& text, const QString& name, QWidget* parent) {
    QLabel* label = AppStyle::label(text, name, parent);
    label->setFont(AppStyle::font(kTextSize));
    label->setWordWrap(true);
    return label;
}

} // namespace

AboutScreen::AboutScreen(QString topic, QWidget* parent)
    : QWidget(parent)
    , m_topic(std::move(topic)) {
    setObjectName(QStringLiteral("AboutScreen"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new BackTopBar(m_topic, this));

    auto* body = new QScrollArea(this);
    body->setObjectName(QStringLiteral("aboutBody"));
    body->setWidgetResizable(true);
    body->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("aboutContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(0);
    // Sections are added in the order the topic's list gives; each one adds its own gaps around
    // itself.
    for (const HelpSection& section : sectionsFor(m_topic))
        addSection(column, section);
    // Keeps the sections packed at the top when the content is shorter than the scroll area.
    column->addStretch(1);
    body->setWidget(content);
    outer->addWidget(body, 1);

    // Gives the gaps just created their first height.
    placeGaps();
    // With this screen as the context object, the connection ends when the screen is destroyed.
    connect(&ScreenUnits::instance(), &ScreenUnits::changed, this, &AboutScreen::placeGaps);
}

// Matching is exact and case-sensitive; for example "dictate notes" falls through to the upload
// help.
const QList<HelpSection>& AboutScreen::sectionsFor(const QString& topic) {
    if (topic == QLatin1String("Capture Conversation"))
        return JsonData::captureConversation();
    if (topic == QLatin1String("Dictate Notes"))
        return JsonData::dictateNotes();
    return JsonData::upload();
}

void AboutScreen::addSection(QVBoxLayout* column, const HelpSection& section) {
    QWidget* parent = column->parentWidget();
    addGap(column);
    QLabel* title =
        AppStyle::label(section.title, QStringLiteral("helpSectionTitleLabel"), parent, QStringLiteral("accent"));
    QFont titleFont = AppStyle::font(kTitleSize, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    title->setFont(titleFont);
    title->setWordWrap(true);
    column->addWidget(title);
    // The paragraph is optional; without it, the title is followed directly by the next gap.
    if (section.content) {
        column->addSpacing(kInnerGap);
        QLabel* paragraph = textLabel(*section.content, QStringLiteral("helpSectionContentLabel"), parent);
        paragraph->setAlignment(Qt::AlignJustify | Qt::AlignTop);
        column->addWidget(paragraph);
    }
    // Each section adds three gaps: before the title, after the paragraph and after the bullets.
    // Between two sections the trailing and leading gaps stack, giving two gap heights.
    addGap(column);
    for (const AboutContentModel& point : section.bulletPoints) {
        auto* row = new QWidget(parent);
        row->setObjectName(QStringLiteral("helpBulletRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(kInnerGap);
        auto* dot = new BulletDot(row);
        // Title and content are joined with no separator, so any spacing must already be in the
        // data.
        QLabel* text = textLabel(point.title + point.content, QStringLiteral("helpBulletLabel"), row);
        // The dot sits level with the first line of a point that wraps.
        auto* dotColumn = new QVBoxLayout;
        // Centres the dot on the first text line. For example, a line height of 22 with a 10-pixel
        // dot gives a top margin of 6; a line shorter than the dot clamps the margin to 0.
        dotColumn->setContentsMargins(0, std::max(0, (text->fontMetrics().height() - kDotSize) / 2), 0, 0);
        dotColumn->addWidget(dot);
        dotColumn->addStretch(1);
        line->addLayout(dotColumn);
        line->addWidget(text, 1);
        column->addWidget(row);
    }
    addGap(column);
}

// Every gap is remembered so that later changes to the height reach it.
void AboutScreen::addGap(QVBoxLayout* column) {
    auto* gap = new QWidget(column->parentWidget());
    gap->setObjectName(QStringLiteral("helpGap"));
    column->addWidget(gap);
    m_gaps.append(gap);
}

void AboutScreen::placeGaps() {
    // One rounded height is shared by all gaps.
    const int height = qRound(ScreenUnits::h(kSectionGapPercent));
    for (QWidget* gap : std::as_const(m_gaps))
        gap->setFixedHeight(height);
}
