/*
 * Tests the help screen built from a topic string. Three topics match exactly and
 * case-sensitively, and any other string, including an empty one, gets the upload help. Widgets
 * are found by object name. The layoutOrder helper flattens the content column into those names,
 * so the tests can check the vertical gaps and where the bullet rows sit. The last test opens the
 * screen through a Navigator on a stacked widget to check that the route builds it and that its
 * back button pops it.
 */
#include "app_fixture.h"

#include "Utils/navigator.h"
#include "Views/help/about_screen.h"
#include "routes.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Collects the text of every label with the given object name, in the order findChildren returns
// them. The tests compare first, last and middle entries, so they depend on that order.
QStringList textsOf(const QWidget& screen, const QString& name) {
    QStringList texts;
    for (const QLabel* label : screen.findChildren<QLabel*>(name))
        texts << label->text();
    return texts;
}

// The content column's widgets in layout order, by object name.
QStringList layoutOrder(const QWidget& screen) {
    const auto* content = screen.findChild<QWidget*>(QStringLiteral("aboutContent"));
    QStringList order;
    // Walks the layout items in order. Widgets, including the named gap widgets, are listed by
    // object name. A spacer is listed as spacing only when its height hint is above zero, so empty
    // spacers leave no trace.
    for (int i = 0; i < content->layout()->count(); ++i) {
        QLayoutItem* item = content->layout()->itemAt(i);
        if (item->widget())
            order << item->widget()->objectName();
        else if (item->spacerItem() && item->spacerItem()->sizeHint().height() > 0)
            order << QStringLiteral("spacing");
    }
    return order;
}

} // namespace

class TestHelpPages : public QObject {
    Q_OBJECT

private slots:
    // The topic text is matched exactly. Lower case or markup falls through to the upload help,
    // which has 14 sections, the same as the empty text.
    void topicChoosesItsHelp_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<int>("sections");
        QTest::addColumn<QString>("firstTitle");
        QTest::addColumn<QString>("lastTitle");

        QTest::newRow("capture") << "Capture Conversation" << 11 << "Capture Patient-Provider Conversation"
                                 << "Disabling Recording if Requested";
        QTest::newRow("dictate") << "Dictate Notes" << 12 << "Dictate Notes Feature"
                                 << "Using Dictation to Improve Workflow";
        QTest::newRow("upload") << "Upload" << 14 << "Upload Audio for Medical Notes"
                                << "Review with Patient Access and Data Privacy in Mind";
        QTest::newRow("empty text is the upload's") << "" << 14 << "Upload Audio for Medical Notes"
                                                    << "Review with Patient Access and Data Privacy in Mind";
        QTest::newRow("other case is another text") << "capture conversation" << 14 << "Upload Audio for Medical Notes"
                                                    << "Review with Patient Access and Data Privacy in Mind";
        QTest::newRow("any other text") << "<b>Help</b>" << 14 << "Upload Audio for Medical Notes"
                                        << "Review with Patient Access and Data Privacy in Mind";
    }

    void topicChoosesItsHelp() {
        QFETCH(QString, topic);
        QFETCH(int, sections);
        QFETCH(QString, firstTitle);
        QFETCH(QString, lastTitle);
        test_support::AppFixture fixture;
        AboutScreen screen(topic);

        auto* title = screen.findChild<QLabel*>(QStringLiteral("topBarTitleLabel"));
        QVERIFY(title);
        QCOMPARE(title->text(), topic);
        // The title shows the topic verbatim and as plain text, so the markup row appears
        // literally and is not rendered.
        QCOMPARE(title->textFormat(), Qt::PlainText);
        const QStringList titles = textsOf(screen, QStringLiteral("helpSectionTitleLabel"));
        QCOMPARE(titles.size(), sections);
        QCOMPARE(titles.first(), firstTitle);
        QCOMPARE(titles.last(), lastTitle);
    }

    void sectionsReadInOrderWithTheirLook() {
        test_support::AppFixture fixture;
        AboutScreen screen(QStringLiteral("Capture Conversation"));
        const QStringList titles = textsOf(screen, QStringLiteral("helpSectionTitleLabel"));
        // Sections two to four of the capture help, in order after the opening heading.
        QCOMPARE(titles.mid(1, 3), QStringList({QStringLiteral("Key Guidelines for Using the Capture Feature"),
                                                QStringLiteral("Prepare the Patient and Obtain Consent"),
                                                QStringLiteral("Start the Recording")}));
        // Every section but the heading has a paragraph.
        QCOMPARE(textsOf(screen, QStringLiteral("helpSectionContentLabel")).size(), 10);

        // findChild returns one matching label, so these font, role and alignment checks cover a
        // single title and a single paragraph.
        const auto* title = screen.findChild<QLabel*>(QStringLiteral("helpSectionTitleLabel"));
        QCOMPARE(title->font().pixelSize(), 18);
        QCOMPARE(title->font().weight(), QFont::Bold);
        QCOMPARE(title->font().letterSpacing(), 1.0);
        // The accent look is checked only through the role property, not through a drawn colour.
        QCOMPARE(title->property("role").toString(), QStringLiteral("accent"));
        const auto* paragraph = screen.findChild<QLabel*>(QStringLiteral("helpSectionContentLabel"));
        QCOMPARE(paragraph->font().pixelSize(), 16);
        QVERIFY(paragraph->alignment() & Qt::AlignJustify);
        QVERIFY(paragraph->wordWrap());
        QCOMPARE(paragraph->textFormat(), Qt::PlainText);
    }

    void headingWithoutParagraphHasNoParagraphGap() {
        test_support::AppFixture fixture;
        AboutScreen screen(QStringLiteral("Upload"));
        // A gap between blocks is a named widget, while the step between a title and its paragraph
        // is a layout spacer. In the order list they therefore show as helpGap and spacing. A
        // heading without a paragraph has no spacing entry after its title.
        const QStringList order = layoutOrder(screen);
        const QString gap = QStringLiteral("helpGap");
        const QString title = QStringLiteral("helpSectionTitleLabel");
        const QString text = QStringLiteral("helpSectionContentLabel");
        const QString spacing = QStringLiteral("spacing");
        // Section 1 has a paragraph 10 px under its title; section 2 is a heading alone.
        QCOMPARE(order.mid(0, 10), QStringList({gap, title, spacing, text, gap, gap, gap, title, gap, gap}));
    }

    // Only the dictate help has bullet points. The other two topics must have neither bullet
    // labels nor dot widgets.
    void onlyStructuredLanguageHasBulletPoints_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QStringList>("bullets");
        QTest::newRow("capture") << "Capture Conversation" << QStringList();
        QTest::newRow("upload") << "Upload" << QStringList();
        QTest::newRow("dictate") << "Dictate Notes"
                                 << QStringList({"Chief Complaint :Describe the main reason for the visit.",
                                                 "History of Present Illness :Summarize relevant patient history.",
                                                 "Physical Exam Findings :Include observations made during the exam.",
                                                 "Assessment and Plan: Outline your assessment and any planned "
                                                 "treatments or follow-ups."});
    }

    void onlyStructuredLanguageHasBulletPoints() {
        QFETCH(QString, topic);
        QFETCH(QStringList, bullets);
        test_support::AppFixture fixture;
        AboutScreen screen(topic);
        QCOMPARE(textsOf(screen, QStringLiteral("helpBulletLabel")), bullets);
        // Each bullet has its own dot widget, so the two counts must match.
        QCOMPARE(screen.findChildren<QWidget*>(QStringLiteral("helpBulletDot")).size(), bullets.size());
        if (bullets.isEmpty())
            return;

        // The points follow the paragraph that announces them.
        const QStringList paragraphs = textsOf(screen, QStringLiteral("helpSectionContentLabel"));
        QCOMPARE(paragraphs.at(3), QStringLiteral("Use structured language to ensure the dictation is clear and "
                                                  "organized. Consider following a format like :"));
        const QStringList order = layoutOrder(screen);
        // indexOf gives the first bullet row. The entry before it must be a gap and the one before
        // that the announcing paragraph, so the list directly follows that paragraph.
        const int rows = static_cast<int>(order.indexOf(QStringLiteral("helpBulletRow")));
        QCOMPARE(order.count(QStringLiteral("helpBulletRow")), 4);
        QCOMPARE(order.at(rows - 1), QStringLiteral("helpGap"));
        QCOMPARE(order.at(rows - 2), QStringLiteral("helpSectionContentLabel"));
        const auto* point = screen.findChild<QLabel*>(QStringLiteral("helpBulletLabel"));
        QVERIFY(point->wordWrap());
        QCOMPARE(point->font().pixelSize(), 16);
    }

    void helpOpensByRouteAndBackCloses() {
        test_support::AppFixture fixture;
        QWidget window;
        window.resize(1366, 768);
        auto* stack = new QStackedWidget(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(stack);
        // The factory answers the start route itself with a bare page and hands every other name
        // to the app's route table, so the help route is built as the app builds it.
        Navigator navigator(stack, [](const RouteSettings& settings) {
            if (settings.name == QLatin1String("start")) {
                auto page = std::make_unique<QWidget>();
                page->setObjectName(QStringLiteral("startPage"));
                return PageRoute{std::move(page), RouteTransition::Default};
            }
            return AppRoutes::generateRoute(settings);
        });
        window.show();
        navigator.pushNamed(QStringLiteral("start"));
        // The second argument carries the topic, which the screen later shows as its title.
        navigator.pushNamed(QStringLiteral("/about_screent"), QStringLiteral("Dictate Notes"));
        // Polls until the pushed page is current, because the push may complete through the event
        // loop.
        QTRY_COMPARE(navigator.currentPage()->objectName(), QStringLiteral("AboutScreen"));
        auto* title = navigator.currentPage()->findChild<QLabel*>(QStringLiteral("topBarTitleLabel"));
        QCOMPARE(title->text(), QStringLiteral("Dictate Notes"));

        auto* back = navigator.currentPage()->findChild<QToolButton*>(QStringLiteral("backButton"));
        QVERIFY(back);
        QCOMPARE(back->accessibleName(), QStringLiteral("Back"));
        // Clicking back must pop the help page and leave only the start route on the stack.
        back->click();
        QTRY_COMPARE(navigator.currentRouteName(), QStringLiteral("start"));
        QCOMPARE(navigator.routeNames(), QStringList({QStringLiteral("start")}));
    }
};

QTEST_MAIN(TestHelpPages)
#include "test_help_pages.moc"
