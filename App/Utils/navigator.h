#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

class QStackedWidget;

struct RouteSettings {
    QString name;
    QVariant arguments;
};

enum class RouteTransition { Default, Fade };

// What the route table builds for one name: the page (its controllers are its children) and how it
// comes in.
struct PageRoute {
    std::unique_ptr<QWidget> page;
    RouteTransition transition = RouteTransition::Default;
};

// Completes when its route leaves the stack; a pop's result, or an invalid QVariant when the route
// was removed or replaced.
class RouteCompletion : public QObject {
    Q_OBJECT
public:
    bool isFinished() const { return m_finished; }
    QVariant value() const { return m_value; }
    void finish(const QVariant& value);

signals:
    void finished(const QVariant& value);

private:
    bool m_finished = false;
    QVariant m_value;
};

class RouteFuture {
public:
    RouteFuture() = default;
    explicit RouteFuture(std::shared_ptr<RouteCompletion> completion)
        : m_completion(std::move(completion)) {}
    QCoro::Task<QVariant> result() const;

private:
    std::shared_ptr<RouteCompletion> m_completion;
};

// A stack of pages addressed by route name, over the main window's stacked widget.
class Navigator : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Navigator)
public:
    using RouteFactory = std::function<PageRoute(const RouteSettings&)>;
    using RoutePredicate = std::function<bool(const RouteSettings&)>;

    Navigator(QStackedWidget* stack, RouteFactory factory, QObject* parent = nullptr);
    ~Navigator() override;

    // The navigator of the application view, while it exists.
    static Navigator* root();

    RouteFuture pushNamed(const QString& name, const QVariant& arguments = {});
    // Replaces the top route; the replaced route completes with `result`.
    RouteFuture pushReplacementNamed(const QString& name, const QVariant& arguments = {}, const QVariant& result = {});
    // Removes routes from the top until `keep` answers true (all of them when it never does), then pushes.
    RouteFuture pushNamedAndRemoveUntil(const QString& name, const RoutePredicate& keep,
                                        const QVariant& arguments = {});
    // Pops the top route with a result; the last route is never popped.
    bool pop(const QVariant& result = {});
    bool canPop() const { return m_routes.size() > 1; }

    QWidget* currentPage() const;
    QString currentRouteName() const;
    QStringList routeNames() const;

    static RoutePredicate removeAll() {
        return [](const RouteSettings&) { return false; };
    }

signals:
    void routeChanged();

private:
    struct Entry {
        RouteSettings settings;
        QPointer<QWidget> page;
        std::shared_ptr<RouteCompletion> completion;
    };

    RouteFuture push(const RouteSettings& settings);
    void removeTop(const QVariant& result);
    void showTop(RouteTransition transition);

    QPointer<QStackedWidget> m_stack;
    RouteFactory m_factory;
    std::vector<Entry> m_routes;
};
