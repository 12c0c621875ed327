/*
 * Qt Test suite for ContextExtension's screen helpers: snack bars, gradient banners, alert and
 * content dialogs, the loader and the navigation helpers, along with confirm, CurrentScreen and
 * OverlayUserMessages. Every test builds a Screen, a 1366×768 window whose stacked pages are
 * labels named after their routes, and passes one of its pages to a helper as the calling context.
 * The tests then find the resulting overlays among the window's visible descendants by object
 * name, press their buttons with QTest and await their results through runTask, often from a
 * zero-delay timer posted before the wait starts. Fixed window sizes let geometry checks compare
 * against exact pixel values.
 */
#include "app_fixture.h"
#include "run_task.h"

#include "Utils/confirm.h"
#include "Utils/context_extension.h"
#include "Utils/current_screen.h"
#include "Utils/delays.h"
#include "Utils/navigator.h"
#include "Utils/overlay_user_messages.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using test_support::runTask;

namespace {

// A window with a page stack and its navigator, as the root view has them; every route is a plain page
// named after it.
struct Screen {
    // The AppFixture gets the window before the navigator exists, and "/" is pushed before show()
    // so page() always has a current page.
    Screen() {
        // Fixed so the overlay geometry tests can use exact numbers, e.g. 1% of the width is
        // 13.66, which rounds to 14 px.
        window.resize(1366, 768);
        fixture = std::make_unique<test_support::AppFixture>(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* stack = new QStackedWidget(&window);
        layout->addWidget(stack);
        // The factory builds each route's page as a label whose text and object name are the route
        // name.
        navigator = new Navigator(
            stack,
            [](const RouteSettings& settings) {
                auto page = std::make_unique<QLabel>(settings.name);
                page->setObjectName(settings.name);
                return PageRoute{std::move(page), RouteTransition::Default};
            },
            &window);
        navigator->pushNamed(QStringLiteral("/"));
        window.show();
    }
    // Clears any dialog double a test installed, so later tests show real dialogs, and deletes the
    // navigator before the fixture and window members are destroyed.
    ~Screen() {
        ContextExtension::setDialogDoubleForTests({});
        delete navigator;
    }

    // Reads Navigator::root() rather than the navigator member, and the tests treat the two as the
    // same.
    QWidget* page() const { return Navigator::root()->currentPage(); }

    // findChildren searches every descendant of the window, and the visibility filter leaves out
    // queued snack bars that are still hidden.
    QList<QWidget*> visible(const QString& name) const {
        QList<QWidget*> shown;
        for (QWidget* w : window.findChildren<QWidget*>(name))
            if (w->isVisible())
                shown << w;
        return shown;
    }

    // Declared first so it exists before the fixture is given its address in the constructor.
    QWidget window;
    std::unique_ptr<test_support::AppFixture> fixture;
    Navigator* navigator = nullptr;
};

// Records the shows and hides of snack bars by their message.
class ShowRecorder : public QObject {
public:
    // One entry per show or hide, as "show <text>" or "hide <text>".
    QStringList events;
    void watch(QWidget* bar) { bar->installEventFilter(this); }

protected:
    // Takes the text from the bar's snackBarLabel child, so entries are empty after the prefix if
    // that label is missing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            auto* label = watched->findChild<QLabel*>(QStringLiteral("snackBarLabel"));
            events << (event->type() == QEvent::Show ? QStringLiteral("show ") : QStringLiteral("hide ")) +
                          (label ? label->text() : QString());
        }
        // Only observes: the bar still receives every event.
        return false;
    }
};

// Returns an empty string when no such label exists, so a comparison fails instead of
// dereferencing null.
QString labelOf(QWidget* w, const QString& name) {
    auto* label = w->findChild<QLabel*>(name);
    return label ? label->text() : QString();
}

} // namespace

class TestKitContext : public QObject {
    Q_OBJECT

private slots:
    // Each helper given a null page must do nothing: controllers come back closed, no route is
    // pushed, and no overlay is shown.
    void nullContextDoesNothing() {
        Screen screen;
        QVERIFY(!ContextExtension::toSnack(nullptr, QStringLiteral("x")).isOpen());
        ContextExtension::toGradientSnack(nullptr, QStringLiteral("x"));
        QVERIFY(!ContextExtension::showPopUpLoader(nullptr).isOpen());
        ContextExtension::navigationPush(nullptr, QStringLiteral("/home"));
        QCOMPARE(Navigator::root()->routeNames(), QStringList{QStringLiteral("/")});
        QVERIFY(screen.visible(QStringLiteral("snackBar")).isEmpty());
        QVERIFY(screen.visible(QStringLiteral("gradientSnack")).isEmpty());
    }

    void snacksQueueOneAfterTheOther() {
        Screen screen;
        SnackBarController first = ContextExtension::toSnack(screen.page(), QStringLiteral("<b>First</b>"));
        SnackBarController second = ContextExtension::toSnack(screen.page(), QStringLiteral("Second"));
        ShowRecorder recorder;
        // Watching starts after the first bar is already on screen, so the recorded events begin
        // with its hide, not its show.
        recorder.watch(first.widget());
        recorder.watch(second.widget());

        QList<QWidget*> shown = screen.visible(QStringLiteral("snackBar"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(labelOf(shown.first(), QStringLiteral("snackBarLabel")), QStringLiteral("<b>First</b>"));
        // Plain text means the markup in the message is shown literally, not rendered as bold.
        QCOMPARE(shown.first()->findChild<QLabel*>(QStringLiteral("snackBarLabel"))->textFormat(), Qt::PlainText);
        // A queued snack counts as open while it waits, even though it is not visible yet.
        QVERIFY(second.isOpen());
        QVERIFY(!second.widget()->isVisible());

        // The first leaves by itself after its 3 s; only then does the second appear.
        QTRY_VERIFY(!second.isOpen());
        // "hide First" coming before "show Second" shows that the second bar waits for the first
        // one to leave.
        QCOMPARE(recorder.events, (QStringList{QStringLiteral("hide <b>First</b>"), QStringLiteral("show Second"),
                                               QStringLiteral("hide Second")}));
        QTRY_VERIFY(screen.visible(QStringLiteral("snackBar")).isEmpty());
    }

    // Worked values: with the default margin the left edge is 0.75 × 1366 = 1024.5, expected as
    // 1025, and with width 0.6 × 1366 = 819.6 it is expected as 820.
    void snackSitsNearTheTopRight_data() {
        QTest::addColumn<std::optional<double>>("width");
        QTest::addColumn<int>("left");
        QTest::newRow("default margin: 75% to 99%") << std::optional<double>() << 1025;
        QTest::newRow("60% margin: 60% to 99%") << std::optional<double>(0.6 * 1366) << 820;
    }

    void snackSitsNearTheTopRight() {
        QFETCH(std::optional<double>, width);
        QFETCH(int, left);
        Screen screen;
        SnackBarController snack = ContextExtension::toSnack(screen.page(), QStringLiteral("Saved"), width);
        QWidget* bar = snack.widget();
        QVERIFY(bar && bar->isVisible());
        // The bar is a child of the window, not of the page passed as the context.
        QCOMPARE(bar->parentWidget(), &screen.window);
        QCOMPARE(bar->geometry().left(), left);
        QCOMPARE(bar->geometry().right() + 1, 1366 - 14); // 1% right margin
        // The bottom edge sits at 20% of the height: 768 × 0.2 = 153.6, rounded to 154.
        QCOMPARE(bar->geometry().bottom() + 1, qRound(768 * 0.2));
    }

    void snackCloseButtonEndsItEarly() {
        Screen screen;
        SnackBarController snack = ContextExtension::toSnack(screen.page(), QStringLiteral("Saved"));
        QTest::mouseClick(snack.widget()->findChild<QToolButton*>(QStringLiteral("snackBarCloseButton")),
                          Qt::LeftButton);
        // The 2 s limit is shorter than the snack's own 3 s, so only the close button can finish
        // the result in time.
        const std::optional<QVariant> result = runTask(snack.result(), std::chrono::seconds(2));
        QVERIFY(result.has_value());
        QVERIFY(!snack.isOpen());
    }

    void snackWithButtonRunsDeleteAlongTheBottom() {
        Screen screen;
        int deleted = 0;
        // The callback only counts presses, so the test can check that Delete runs it exactly
        // once.
        SnackBarController snack = ContextExtension::toSnackWithButton(screen.page(), [&deleted] { ++deleted; });
        QWidget* bar = snack.widget();
        QCOMPARE(labelOf(bar, QStringLiteral("snackBarLabel")), QStringLiteral("Your recording is too short!"));
        // Unlike toSnack, this bar spans the whole window width with its bottom edge at the
        // window's bottom.
        QCOMPARE(bar->geometry().bottom() + 1, 768);
        QCOMPARE(bar->width(), 1366);
        auto* button = bar->findChild<QPushButton*>(QStringLiteral("snackBarActionButton"));
        QCOMPARE(button->text(), QStringLiteral("Delete"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(deleted, 1);
    }

    void bannersStackAtTheTopAndOutliveTheirScreen() {
        Screen screen;
        Delays::setScale(0.05); // banners stay 150 ms here, long enough to look at
        ContextExtension::navigationPush(screen.page(), QStringLiteral("/home"));
        QWidget* home = screen.page();
        ContextExtension::toGradientSnack(home, QStringLiteral("Ticket Created Successfully!"));
        ContextExtension::toGradientSnack(home, QStringLiteral("Second"));
        // Both banners are visible at once, so banners do not queue the way snack bars do.
        const QList<QWidget*> shown = screen.visible(QStringLiteral("gradientSnack"));
        QCOMPARE(shown.size(), 2);
        // QPointer because banners delete themselves when their time runs out, and the condition
        // checks them for null first.
        QPointer<QWidget> a(shown.at(0));
        QPointer<QWidget> b(shown.at(1));
        QCOMPARE(labelOf(a, QStringLiteral("gradientSnackLabel")), QStringLiteral("Ticket Created Successfully!"));
        // Both at the same place, 15 px below the top once they have slid in.
        QTRY_VERIFY(a && b && a->geometry() == b->geometry() && a->y() == 15 - 6);
        // Closing the screen that asked does not keep them.
        ContextExtension::navigatorPop(home);
        // The banners belong to the window, yet they still go once the requesting page is popped.
        QTRY_VERIFY(screen.visible(QStringLiteral("gradientSnack")).isEmpty());
    }
    void pushHelpersRememberTheCallingScreen() {
        Screen screen;
        QWidget* splash = screen.page();
        ContextExtension::navigationPush(splash, QStringLiteral("/home"));
        // The push is applied to the root navigator reached through the page.
        QCOMPARE(Navigator::root()->routeNames(), (QStringList{QStringLiteral("/"), QStringLiteral("/home")}));
        // navigationPush records the calling page, splash, as CurrentScreen.
        QCOMPARE(CurrentScreen::get(), splash);

        QWidget* home = screen.page();
        ContextExtension::navigationPushRemoveUntil(home, QStringLiteral("/landing_screen"));
        QCOMPARE(Navigator::root()->routeNames(), QStringList{QStringLiteral("/landing_screen")});
        // pushRemoveUntil leaves /landing_screen as the only route, so nothing can be popped.
        QVERIFY(!Navigator::root()->canPop());
        // The pop leaves the remembered screen alone.
        ContextExtension::navigatorPop(screen.page());
        QCOMPARE(Navigator::root()->routeNames(), QStringList{QStringLiteral("/landing_screen")});
    }

    void forwardAndBackAnswersThePoppedValue_data() {
        QTest::addColumn<QVariant>("popped");
        QTest::newRow("popped with a value") << QVariant(QStringLiteral("saved"));
        QTest::newRow("popped without one") << QVariant();
    }

    void forwardAndBackAnswersThePoppedValue() {
        QFETCH(QVariant, popped);
        Screen screen;
        QWidget* splash = screen.page();
        // Cleared so the check inside the timer can show that forwardAndBack records nothing while
        // its route is up.
        CurrentScreen::set(nullptr);
        // Runs once forwardAndBack has pushed /home and suspended, so screen.page() is the /home
        // page at that point.
        QTimer::singleShot(0, [&] {
            // While the pushed route is shown, nothing new is remembered.
            QCOMPARE(CurrentScreen::get(), nullptr);
            ContextExtension::navigatorPop(screen.page(), popped);
        });
        const std::optional<QVariant> result =
            runTask(ContextExtension::forwardAndBack(splash, QStringLiteral("/home")));
        QVERIFY(result.has_value());
        // The popped value comes back unchanged, and an invalid QVariant comes back as itself when
        // nothing was passed.
        QCOMPARE(*result, popped);
        // After returning, forwardAndBack has recorded the calling page and "/" is again the only
        // route.
        QCOMPARE(CurrentScreen::get(), splash);
        QCOMPARE(Navigator::root()->routeNames(), QStringList{QStringLiteral("/")});
    }

    void alertDefaultsOkLeftCancelRight() {
        Screen screen;
        int ok = 0;
        DialogHandle dialog = ContextExtension::showAlertPopUp(
            screen.page(), nullptr, [&ok] { ++ok; }, QStringLiteral("Delete this note?"));
        QWidget* shown = dialog.widget();
        QVERIFY(shown && shown->isVisible());
        auto* okButton = shown->findChild<QPushButton*>(QStringLiteral("alertOkButton"));
        auto* cancelButton = shown->findChild<QPushButton*>(QStringLiteral("alertCancelButton"));
        QCOMPARE(okButton->text(), QStringLiteral("OK"));
        QCOMPARE(cancelButton->text(), QStringLiteral("CANCEL"));
        QCOMPARE(labelOf(shown, QStringLiteral("alertTitleLabel")), QStringLiteral("Delete this note?"));
        // mapTo(shown, QPoint()) gives each button's top-left corner in the dialog's coordinates,
        // so the x values show their order.
        QVERIFY(okButton->mapTo(shown, QPoint()).x() < cancelButton->mapTo(shown, QPoint()).x());

        // OK runs its action and closes nothing.
        QTest::mouseClick(okButton, Qt::LeftButton);
        QCOMPARE(ok, 1);
        QVERIFY(dialog.isOpen());
        QTest::mouseClick(cancelButton, Qt::LeftButton);
        QVERIFY(!dialog.isOpen());
        // Cancel closes the dialog with an invalid QVariant, and the route list shows the dialog
        // was never a route.
        QCOMPARE(runTask(dialog.result()), std::optional<QVariant>(QVariant()));
        QCOMPARE(Navigator::root()->routeNames(), QStringList{QStringLiteral("/")});
    }

    void alertOptionsPlaceAndBarrier_data() {
        QTest::addColumn<bool>("changePlace");
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("swapped, closed by a tap outside") << true << true;
        QTest::newRow("in place, taps outside ignored") << false << false;
    }

    void alertOptionsPlaceAndBarrier() {
        QFETCH(bool, changePlace);
        QFETCH(bool, dismissible);
        Screen screen;
        AlertPopUpOptions options;
        options.changePlace = changePlace;
        options.barrierDismissible = dismissible;
        options.okText = QStringLiteral("Yes");
        options.cancelText = QStringLiteral("No");
        int cancelled = 0;
        options.cancelOnTap = [&cancelled] { ++cancelled; };
        // Passes an empty OK action and an empty title, with a label as the content.
        DialogHandle dialog = ContextExtension::showAlertPopUp(screen.page(), new QLabel(QStringLiteral("Sure?")), {},
                                                               QString(), options);
        QWidget* shown = dialog.widget();
        auto* okButton = shown->findChild<QPushButton*>(QStringLiteral("alertOkButton"));
        auto* cancelButton = shown->findChild<QPushButton*>(QStringLiteral("alertCancelButton"));
        QCOMPARE(okButton->text(), QStringLiteral("Yes"));
        // The comparison equals changePlace: only when swapped does Cancel sit to the left of OK.
        QCOMPARE(cancelButton->mapTo(shown, QPoint()).x() < okButton->mapTo(shown, QPoint()).x(), changePlace);

        // A Cancel action of the caller's own replaces the closing.
        QTest::mouseClick(cancelButton, Qt::LeftButton);
        QCOMPARE(cancelled, 1);
        QVERIFY(dialog.isOpen());

        // The point (5, 5) of the dialog widget lies on the barrier, outside the panel, so it
        // counts as a tap outside.
        QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(dialog.isOpen(), !dismissible);
    }

    void loaderHandleClosesOnlyItsOwnLoader() {
        Screen screen;
        ContextExtension::navigationPush(screen.page(), QStringLiteral("/home"));
        DialogHandle loader = ContextExtension::showPopUpLoader(screen.page());
        QCOMPARE(loader.widget()->objectName(), QStringLiteral("popUpLoader"));
        // A tap on the loader's barrier does not close it.
        QTest::mouseClick(loader.widget(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(loader.isOpen());

        // The alert opens over the loader, and closing the loader through its own handle leaves
        // the alert open and visible.
        DialogHandle alert = ContextExtension::showAlertPopUp(screen.page(), nullptr, {}, QStringLiteral("Top"));
        loader.close();
        QVERIFY(!loader.isOpen());
        QVERIFY(alert.isOpen());
        QVERIFY(alert.widget()->isVisible());
        QTRY_VERIFY(screen.visible(QStringLiteral("popUpLoader")).isEmpty());

        // A pop takes the route away and leaves the dialog to its own handle.
        ContextExtension::navigatorPop(screen.page(), 7);
        QCOMPARE(Navigator::root()->routeNames(), QStringList{QStringLiteral("/")});
        QVERIFY(alert.isOpen());
        alert.close(3);
        QCOMPARE(runTask(alert.result()), std::optional<QVariant>(3));
    }

    void clicksInsideThePanelKeepTheDialogOpen_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("closes");
        QTest::newRow("title") << "title" << false;
        QTest::newRow("content text") << "content" << false;
        QTest::newRow("padding") << "padding" << false;
        QTest::newRow("gap between the buttons") << "gap" << false;
        QTest::newRow("outside the panel") << "outside" << true;
    }

    void clicksInsideThePanelKeepTheDialogOpen() {
        QFETCH(QString, where);
        QFETCH(bool, closes);
        Screen screen;
        auto* content = new QLabel(QStringLiteral("Any unsaved data may be lost"));
        DialogHandle dialog =
            ContextExtension::showAlertPopUp(screen.page(), content, {}, QStringLiteral("Are you sure?"));
        QWidget* panel = dialog.widget()->findChild<QWidget*>(QStringLiteral("alertPopUpPanel"));
        QVERIFY(panel);
        auto* ok = panel->findChild<QPushButton*>(QStringLiteral("alertOkButton"));
        auto* cancel = panel->findChild<QPushButton*>(QStringLiteral("alertCancelButton"));
        // There is a gap between OK's right edge and Cancel's left edge, which the "gap" row
        // clicks into.
        QVERIFY(ok->geometry().right() + 1 < cancel->geometry().left());

        // Picks a point in panel coordinates for each row: e.g. with OK ending at x 100 and Cancel
        // starting at 120, the gap point is x 110 at OK's vertical centre.
        QPoint inPanel;
        if (where == QLatin1String("title"))
            inPanel = panel->findChild<QLabel*>(QStringLiteral("alertTitleLabel"))->geometry().center();
        else if (where == QLatin1String("content"))
            inPanel = content->geometry().center();
        else if (where == QLatin1String("padding"))
            inPanel = QPoint(8, 8);
        else if (where == QLatin1String("gap"))
            inPanel = QPoint((ok->geometry().right() + cancel->geometry().left()) / 2, ok->geometry().center().y());
        // The "outside" row uses (5, 5) in window coordinates, which lies on the barrier and not
        // on the panel.
        const QPoint atWindow =
            where == QLatin1String("outside") ? QPoint(5, 5) : panel->mapTo(&screen.window, inPanel);

        // The press goes to whatever the window holds at that point, as a real click would.
        QWidget* target = screen.window.childAt(atWindow);
        QVERIFY(target);
        QVERIFY(target != ok && target != cancel);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&screen.window, atWindow));
        QCOMPARE(dialog.isOpen(), !closes);
    }

    void confirmAnswersTrueOnlyForOk_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<bool>("answer");
        QTest::newRow("OK") << "ok" << true << true;
        QTest::newRow("Cancel") << "cancel" << true << false;
        QTest::newRow("tap outside") << "outside" << true << false;
        QTest::newRow("tap outside ignored, then Cancel") << "outside" << false << false;
    }

    void confirmAnswersTrueOnlyForOk() {
        QFETCH(QString, press);
        QFETCH(bool, dismissible);
        QFETCH(bool, answer);
        Screen screen;
        ConfirmRequest request;
        request.title = QStringLiteral("Log out?");
        request.okText = QStringLiteral("Logout");
        request.barrierDismissible = dismissible;
        auto* content = new QLabel(QStringLiteral("2 recordings wait"));
        // Tracks the content label so the test can check that it is destroyed once the dialog
        // closes.
        QPointer<QLabel> contentAlive(content);
        request.content = content;
        // Runs after confirm has shown its dialog and runTask is waiting, so the alert can be
        // found and pressed.
        QTimer::singleShot(0, &screen.window, [&] {
            QWidget* shown = screen.visible(QStringLiteral("alertPopUp")).value(0);
            QVERIFY(shown);
            QCOMPARE(shown->findChild<QPushButton*>(QStringLiteral("alertOkButton"))->text(), QStringLiteral("Logout"));
            // On a dismissible barrier the tap alone answers; otherwise the dialog must stay
            // shown, and the test falls back to Cancel, so that row also answers false.
            if (press == QLatin1String("outside")) {
                QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(5, 5));
                if (dismissible)
                    return;
                QVERIFY(shown->isVisible());
                press = QStringLiteral("cancel");
            }
            QTest::mouseClick(shown->findChild<QPushButton*>(press == QLatin1String("ok")
                                                                 ? QStringLiteral("alertOkButton")
                                                                 : QStringLiteral("alertCancelButton")),
                              Qt::LeftButton);
        });
        // The answer is true only for the OK row; Cancel and every tap outside give false.
        QCOMPARE(runTask(confirm(screen.page(), request)), std::optional<bool>(answer));
        QTRY_VERIFY(screen.visible(QStringLiteral("alertPopUp")).isEmpty());
        QTRY_VERIFY(!contentAlive);
    }

    void messagesAppearOnTheScreenThatNavigatedLast() {
        Screen screen;
        OverlayUserMessages messages;
        // Before any screen navigated, nothing is drawn.
        messages.showRefusal(QStringLiteral("Lost"));
        QVERIFY(screen.visible(QStringLiteral("snackBar")).isEmpty());

        // Navigating from the splash page records it as the screen on which the following messages
        // are drawn.
        ContextExtension::navigationPush(screen.page(), QStringLiteral("/home"));
        messages.showRefusal(QStringLiteral("Invalid credentials"));
        messages.showBanner(QStringLiteral("Password changed successfully."));
        const QList<QWidget*> snacks = screen.visible(QStringLiteral("snackBar"));
        // Exactly one snack and one banner appear, so each kind of message is shown once.
        QCOMPARE(snacks.size(), 1);
        QCOMPARE(labelOf(snacks.first(), QStringLiteral("snackBarLabel")), QStringLiteral("Invalid credentials"));
        const QList<QWidget*> banners = screen.visible(QStringLiteral("gradientSnack"));
        QCOMPARE(banners.size(), 1);
        QCOMPARE(labelOf(banners.first(), QStringLiteral("gradientSnackLabel")),
                 QStringLiteral("Password changed successfully."));
        // Like other banners, it is parented to the window.
        QCOMPARE(banners.first()->parentWidget(), &screen.window);
    }

    void contentDialogClosesOnATapOutside() {
        Screen screen;
        auto* viewer = new QLabel(QStringLiteral("Template"));
        viewer->setObjectName(QStringLiteral("templateViewerLabel"));
        DialogHandle dialog = ContextExtension::showContentDialog(screen.page(), viewer);
        QPointer<QLabel> guard(viewer);
        // The content is shown inside the dialog, and the QPointer later shows it is destroyed
        // after the dialog closes.
        QVERIFY(viewer->isVisible());
        QTest::mouseClick(dialog.widget(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!dialog.isOpen());
        QTRY_VERIFY(!guard);
    }

    void dialogDoubleAnswersWithoutShowing() {
        Screen screen;
        QList<DialogRequest> requests;
        // While set, each dialog request goes to this function instead of being shown; pressing OK
        // on an alert makes confirm answer true.
        ContextExtension::setDialogDoubleForTests([&requests](const DialogRequest& request) {
            requests << request;
            if (request.kind == DialogRequest::Kind::Alert)
                request.pressOk();
        });
        QWidget* page = screen.page();
        ConfirmRequest question;
        question.title = QStringLiteral("Log out?");
        QCOMPARE(runTask(confirm(page, question)), std::optional<bool>(true));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().title, QStringLiteral("Log out?"));
        // The request's okText is "OK" when the ConfirmRequest leaves it unset.
        QCOMPARE(requests.first().okText, QStringLiteral("OK"));
        QVERIFY(screen.visible(QStringLiteral("alertPopUp")).isEmpty());

        // A loader is handed over at once and stays until its caller closes it.
        DialogHandle loader = ContextExtension::showPopUpLoader(page);
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.last().kind, DialogRequest::Kind::Loader);
        // The loader request is handed over at once and cannot be dismissed from the barrier.
        QVERIFY(!requests.last().barrierDismissible);
        QTest::qWait(20);
        // After 20 ms the handle in the request is still open: only the caller's close() ends it,
        // and closing the caller's handle closes the request's as well.
        QVERIFY(requests.last().handle.isOpen());
        QVERIFY(screen.visible(QStringLiteral("popUpLoader")).isEmpty());
        loader.close();
        QVERIFY(!requests.last().handle.isOpen());

        // Content that closes its own dialog reaches the stand-in too.
        auto* viewer = new QPushButton(QStringLiteral("Continue"));
        // dialogOf finds the dialog that holds the viewer, so a click closes it with "picked".
        QObject::connect(viewer, &QPushButton::clicked, viewer,
                         [viewer] { ContextExtension::dialogOf(viewer).close(QStringLiteral("picked")); });
        // This double just clicks the content, so the result can only come from the viewer's own
        // close.
        ContextExtension::setDialogDoubleForTests(
            [](const DialogRequest& request) { qobject_cast<QPushButton*>(request.content)->click(); });
        const std::optional<QVariant> picked =
            runTask(ContextExtension::showContentDialog(page, viewer).result(), std::chrono::seconds(2));
        QCOMPARE(picked, std::optional<QVariant>(QStringLiteral("picked")));

        // A double that answers nothing closes the dialog without a value.
        ContextExtension::setDialogDoubleForTests([](const DialogRequest&) {});
        const std::optional<QVariant> none =
            runTask(ContextExtension::showContentDialog(page, new QLabel).result(), std::chrono::seconds(2));
        QCOMPARE(none, std::optional<QVariant>(QVariant()));
    }
};

QTEST_MAIN(TestKitContext)
#include "test_kit_context.moc"
