/*
 * Widget-facing helpers over the root navigator. Each does nothing when the context widget or the
 * navigator is missing, and after a push the context is recorded as the current screen.
 */
#include "Utils/context_extension.h"

#include "Utils/current_screen.h"
#include "Utils/navigator.h"

#include <QPointer>
#include <QWidget>

void ContextExtension::navigationPush(QWidget* context, const QString& routeName, const QVariant& arg) {
    Navigator* navigator = Navigator::root();
    if (!context || !navigator)
        return;
    navigator->pushNamed(routeName, arg);
    CurrentScreen::set(context);
}

void ContextExtension::navigationPushRemoveUntil(QWidget* context, const QString& routeName) {
    Navigator* navigator = Navigator::root();
    if (!context || !navigator)
        return;
    navigator->pushNamedAndRemoveUntil(routeName, Navigator::removeAll());
    CurrentScreen::set(context);
}

// Parameters are taken by value and both pointers are guarded, because the coroutine outlives the
// call. If the context widget is destroyed while the pushed route is open, the value is still
// returned but the current screen is left unchanged.
QCoro::Task<QVariant> ContextExtension::forwardAndBack(QWidget* context, QString routeName, QVariant arg) {
    QPointer<QWidget> guard(context);
    QPointer<Navigator> navigator(Navigator::root());
    if (!guard || !navigator)
        co_return QVariant{};
    const RouteFuture pushed = navigator->pushNamed(routeName, arg);
    const QVariant value = co_await pushed.result();
    if (guard)
        CurrentScreen::set(guard);
    co_return value;
}

void ContextExtension::navigatorPop(QWidget* context, const QVariant& value) {
    if (!context)
        return;
    if (Navigator* navigator = Navigator::root())
        navigator->pop(value);
}
