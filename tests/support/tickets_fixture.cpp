/*
 * Builds a signed-in support-desk session for widget tests. The constructor pins the clock,
 * installs the ticket actions, sets the token and registers the file picker. It then builds a page
 * stack and navigator in the protocol window, starting at "/". Dialogs other than loaders are
 * appended to dialogs and handed to answerDialog when it is set, while loaders are ignored. open()
 * pushes a route and waits up to five seconds for the page to leave its loader, and shown,
 * allShown and texts read the current page's visible widgets.
 */
#include "tickets_fixture.h"

#include "Services/file_picker_services.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"
#include "Utils/navigator.h"
#include "routes.h"

#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

namespace test_support {

namespace {

// Not the day the suite runs: a screen that read the machine's date instead of the clock would show it.
const QDateTime kNow(QDate(2025, 3, 12), QTime(10, 30, 15));

// Example: "/feedback_screen" is in the list and gets its real page; "/" is not, so it becomes an
// empty widget named "page:/".
PageRoute testRoute(const RouteSettings& settings) {
    static const QStringList real{QStringLiteral("/tickets_screen"), QStringLiteral("/ticket_chat_screen"),
                                  QStringLiteral("/create_ticket_screen"), QStringLiteral("/feedback_screen")};
    if (real.contains(settings.name))
        return AppRoutes::generateRoute(settings);
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("page:") + settings.name);
    return {std::move(page), RouteTransition::Default};
}

} // namespace

TicketsFixture::TicketsFixture() {
    // The clock is pinned before any screen exists, so every timestamp a screen reads comes from
    // this fixed value.
    Clock::setNowForTests([] { return kNow; });
    installTicketActions(m_protocol.server());
    m_protocol.setToken(QString::fromLatin1(kToken));
    serviceRegistry().registerSingleton(std::make_unique<FilePickerServices>(&picker));
    m_stack = new QStackedWidget(&m_protocol.window());
    m_stack->setObjectName(QStringLiteral("testPageStack"));
    m_stack->resize(m_protocol.window().size());
    m_navigator = new Navigator(m_stack, &testRoute);
    m_navigator->pushNamed(QStringLiteral("/"));
    // answerDialog is read at each request, so a test may set or change it after construction;
    // loader requests are dropped without a record.
    ContextExtension::setDialogDoubleForTests([this](const DialogRequest& request) {
        if (request.kind == DialogRequest::Kind::Loader)
            return;
        dialogs.append(request);
        if (answerDialog)
            answerDialog(request);
    });
    m_protocol.window().show();
}

TicketsFixture::~TicketsFixture() {
    ContextExtension::setDialogDoubleForTests({});
    delete m_navigator;
    delete m_stack;
}

QWidget* TicketsFixture::currentPage() const {
    return m_navigator->currentPage();
}

// A page counts as loaded once its first direct child QStackedWidget has left index 0. A page with
// no such stack waits the full 5000 ms. On timeout only a warning is logged and the page is still
// returned.
QWidget* TicketsFixture::open(const QString& route, const QVariant& argument) {
    m_navigator->pushNamed(route, argument);
    QWidget* page = currentPage();
    page->resize(m_stack->size());
    const bool loaded = QTest::qWaitFor(
        [page] {
            auto* body = page->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
            return body && body->currentIndex() != 0;
        },
        5000);
    if (!loaded)
        qWarning("%s still shows its loader", qPrintable(route));
    return page;
}

// Visibility is judged relative to the current page, in findChildren order.
QList<QWidget*> TicketsFixture::allShown(const QString& objectName) const {
    QList<QWidget*> result;
    for (QWidget* widget : currentPage()->findChildren<QWidget*>(objectName))
        if (widget->isVisibleTo(currentPage()))
            result.append(widget);
    return result;
}

QStringList TicketsFixture::texts(const QString& objectName) const {
    QStringList result;
    for (QLabel* label : currentPage()->findChildren<QLabel*>(objectName))
        if (label->isVisibleTo(currentPage()))
            result.append(label->text());
    return result;
}

// WriteOnly truncates an existing file of that name; a failed open or write stops the run.
QString TicketsFixture::writePicture(const QString& fileName) const {
    const QString path = m_protocol.temporaryFolder() + QLatin1Char('/') + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(StandInTickets::samplePicture()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace test_support
