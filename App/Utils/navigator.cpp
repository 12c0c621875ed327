/*
 * Keeps a stack of named routes over a stacked widget; the navigator constructed last becomes the
 * root. A push asks the factory for a page, adds it to the widget and returns a future tied to a
 * new completion. Removing a route closes the page's controllers, deletes the page and finishes
 * that completion with the result. Pushes and pops emit routeChanged after the top page is shown.
 */
#include "Utils/navigator.h"

#include "Bloc/bloc.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QWidget>

#include <qcoro/qcorosignal.h>

namespace {

// The toolkit's usual page transition length.
constexpr int kFadeDurationMs = 300;

// Set by every constructor; as a QPointer it turns null when that navigator is destroyed, so
// root() then returns null.
QPointer<Navigator> g_root;

} // namespace

void RouteCompletion::finish(const QVariant& value) {
    // Only the first result is stored and signalled; later calls are ignored.
    if (m_finished)
        return;
    m_finished = true;
    m_value = value;
    emit finished(value);
}

QCoro::Task<QVariant> RouteFuture::result() const {
    // Copied before the first suspension: the future itself may be a temporary.
    const std::shared_ptr<RouteCompletion> completion = m_completion;
    if (!completion)
        co_return QVariant{};
    // An already finished completion returns its stored value at once, because its signal will not
    // fire again.
    if (completion->isFinished())
        co_return completion->value();
    co_return co_await qCoro(completion.get(), &RouteCompletion::finished);
}

Navigator::Navigator(QStackedWidget* stack, RouteFactory factory, QObject* parent)
    : QObject(parent)
    , m_stack(stack)
    , m_factory(std::move(factory)) {
    g_root = this;
}

Navigator::~Navigator() {
    // Each remaining route completes with an invalid value, so coroutines waiting on its future
    // resume.
    while (!m_routes.empty())
        removeTop({});
}

Navigator* Navigator::root() {
    return g_root;
}

RouteFuture Navigator::pushNamed(const QString& name, const QVariant& arguments) {
    return push({name, arguments});
}

RouteFuture Navigator::pushReplacementNamed(const QString& name, const QVariant& arguments, const QVariant& result) {
    if (!m_routes.empty())
        removeTop(result);
    return push({name, arguments});
}

RouteFuture Navigator::pushNamedAndRemoveUntil(const QString& name, const RoutePredicate& keep,
                                               const QVariant& arguments) {
    // Example: with routes login, home, note and a predicate that keeps only home, note is removed
    // and the new route goes on top of home.
    while (!m_routes.empty() && !keep(m_routes.back().settings))
        removeTop({});
    return push({name, arguments});
}

bool Navigator::pop(const QVariant& result) {
    if (!canPop())
        return false;
    removeTop(result);
    // The uncovered page is shown without a fade, however it first came in.
    showTop(RouteTransition::Default);
    emit routeChanged();
    return true;
}

QWidget* Navigator::currentPage() const {
    return m_routes.empty() ? nullptr : m_routes.back().page.data();
}

QString Navigator::currentRouteName() const {
    return m_routes.empty() ? QString() : m_routes.back().settings.name;
}

QStringList Navigator::routeNames() const {
    QStringList names;
    for (const Entry& entry : m_routes)
        names << entry.settings.name;
    return names;
}

RouteFuture Navigator::push(const RouteSettings& settings) {
    PageRoute route = m_factory(settings);
    // Once added, the stacked widget owns the page; without a stack the page has no parent until
    // removeTop deletes it.
    QWidget* page = route.page.release();
    auto completion = std::make_shared<RouteCompletion>();
    m_routes.push_back({settings, page, completion});
    if (m_stack)
        m_stack->addWidget(page);
    showTop(route.transition);
    emit routeChanged();
    return RouteFuture(completion);
}

void Navigator::removeTop(const QVariant& result) {
    // The entry is moved out and popped first, so code run by the bloc closes or by the completion
    // already sees the stack without it.
    Entry entry = std::move(m_routes.back());
    m_routes.pop_back();
    if (entry.page) {
        // The route's controllers live exactly as long as the route.
        for (BlocBase* bloc : entry.page->findChildren<BlocBase*>())
            bloc->close();
        if (m_stack)
            m_stack->removeWidget(entry.page);
        entry.page->hide();
        entry.page->deleteLater();
    }
    // The completion finishes last, so an awaiting caller resumes only after the route's page has
    // left the stack.
    entry.completion->finish(result);
}

void Navigator::showTop(RouteTransition transition) {
    QWidget* page = currentPage();
    if (!m_stack || !page)
        return;
    m_stack->setCurrentWidget(page);
    if (transition != RouteTransition::Fade)
        return;
    // The effect belongs to the page and the animation belongs to the effect, so clearing the
    // page's effect after the fade deletes both.
    auto* effect = new QGraphicsOpacityEffect(page);
    page->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(kFadeDurationMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Drop the effect afterwards: an opacity effect makes every later repaint go through an offscreen pass.
    connect(fade, &QPropertyAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
    fade->start();
}
