/*
 * Shows transient messages over a host window: snack bars one at a time through a queue, and a
 * gradient banner at the top that bypasses the queue. Each snack bar is paired with a Shared
 * record holding its widget, a completion and a dismiss callback, and the messenger queues these
 * records. The messenger presents the front bar once no bar is current. The bar's fade-out, or its
 * destruction, finishes the completion and tells the messenger, which then presents the next bar.
 * The returned SnackBarController shares the record, so closing it runs dismiss: a presented bar
 * fades out and a queued one is deleted.
 */
#include "Utils/context_extension.h"

#include "Utils/app_colors.h"
#include "Utils/app_style.h"
#include "Utils/delays.h"
#include "Utils/overlay_layer.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <deque>

using namespace std::chrono_literals;
using namespace overlay;

namespace {

using Shared = OverlayHandle::Shared;

// Each duration passes through Delays::scaled before use. The snack's visible time starts only
// after its fade-in ends, and the same animation time is used for fading in and out.
constexpr auto kSnackVisible = 3000ms;
constexpr auto kSnackAnimation = 1000ms;
// Banner removal counts from construction, so its slide-in is part of the visible time.
constexpr auto kBannerVisible = 3000ms;
constexpr auto kBannerAnimation = 400ms;
constexpr int kBannerTop = 15;
constexpr int kBannerRadius = 12;
// Each side of the banner widget keeps this many pixels of margin for the painted shadow, and the
// layout adds 12 more inside it.
constexpr int kBannerShadow = 6;
constexpr int kSnackFontPx = 20;
constexpr int kBannerFontPx = 14;

class SnackBar;

// One messenger for the application: a snack bar is shown only after the previous one has gone.
class SnackMessenger {
public:
    // A function-local static, created on first use and shared by every host window.
    static SnackMessenger& instance() {
        static SnackMessenger messenger;
        return messenger;
    }

    // Appending and then calling showNext presents the bar at once when nothing is current;
    // otherwise it waits behind earlier bars in arrival order.
    void enqueue(std::shared_ptr<Shared> shared) {
        m_pending.push_back(std::move(shared));
        showNext();
    }

    // Removes a record that is still queued, and does nothing if the record is current or already
    // gone.
    void withdraw(const Shared* shared) {
        std::erase_if(m_pending, [shared](const std::shared_ptr<Shared>& pending) { return pending.get() == shared; });
    }

    // Current is cleared only when it matches, so a queued bar's destruction cannot drop the
    // presented one. showNext then presents the next bar if the slot is free.
    void finished(const Shared* shared) {
        if (m_current.get() == shared)
            m_current.reset();
        showNext();
    }

private:
    void showNext();

    std::shared_ptr<Shared> m_current;
    std::deque<std::shared_ptr<Shared>> m_pending;
};

class SnackBar : public OverlayElement {
public:
    enum class Place { TopRight, Bottom };

    // With a leftMargin, a TopRight bar starts at that x; without one it starts at 75% of the host
    // width. The bar begins hidden and fully transparent until present.
    SnackBar(QWidget* host, Place place, std::optional<double> leftMargin)
        : OverlayElement(host)
        , m_place(place)
        , m_leftMargin(leftMargin) {
        setObjectName(QStringLiteral("snackBar"));
        setAttribute(Qt::WA_StyledBackground);
        m_opacity = new QGraphicsOpacityEffect(this);
        m_opacity->setOpacity(0.0);
        setGraphicsEffect(m_opacity);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { leave(); });
        hide();
    }

    ~SnackBar() override {
        // Gone without its exit (its window closed, or withdrawn from the queue): free the queue.
        if (m_shared && !m_shared->completion->isFinished()) {
            // The completion is finished first, then the record is withdrawn, then the messenger
            // is told, so a destroyed current bar lets the next one show. A bar destroyed mid-fade
            // never runs the fade's callback, because the animation is its child, and this block
            // covers that case.
            m_shared->completion->finish({});
            SnackMessenger::instance().withdraw(m_shared.get());
            SnackMessenger::instance().finished(m_shared.get());
        }
    }

    bool isPresented() const { return m_presented; }

    // m_presented makes a later dismiss fade the bar out instead of deleting it. The layout runs
    // before show, so the first frame already has the final geometry.
    void present() {
        m_presented = true;
        relayout();
        show();
        raise();
        animateTo(1.0, QEasingCurve::InCubic, [this] { m_timer.start(Delays::scaled(kSnackVisible)); });
    }

    // The guard means the timer and a close click during the fade start only one exit.
    void leave() {
        if (m_leaving)
            return;
        m_leaving = true;
        m_timer.stop();
        animateTo(0.0, QEasingCurve::InCubic, [this] {
            // Moving the record out leaves m_shared empty, so the destructor run by deleteLater
            // does not finish it a second time. The messenger is told only after the fade-out.
            const std::shared_ptr<Shared> shared = std::move(m_shared);
            hide();
            deleteLater();
            if (shared) {
                shared->completion->finish({});
                SnackMessenger::instance().finished(shared.get());
            }
        });
    }

protected:
    void relayout() override {
        const QSize host = hostSize();
        // Example: on a 1000×800 host with no margin, left is 750, right is 10, width is 240 and
        // bottom is 160, so a 60-pixel bar lands at y 100. A bar taller than 160 is clamped to y
        // 0.
        if (m_place == Place::TopRight) {
            // The bar's margins keep it near the top right: its bottom edge sits at 20% of the height.
            const int left = qRound(m_leftMargin.value_or(host.width() * 0.75));
            const int right = qRound(host.width() * 0.01);
            const int width = std::max(0, host.width() - left - right);
            const int height = heightFor(width);
            const int bottom = qRound(host.height() * 0.2);
            setGeometry(left, std::max(0, bottom - height), width, height);
        } else {
            // A Bottom bar spans the full width and sits flush with the bottom edge.
            const int height = heightFor(host.width());
            setGeometry(0, host.height() - height, host.width(), height);
        }
        raise();
    }

private:
    int heightFor(int width) const {
        // Wrapped labels make the height depend on the width; without height-for-width the bar
        // uses its size hint.
        return layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    }

    void animateTo(double opacity, QEasingCurve curve, std::function<void()> done) {
        auto* animation = new QPropertyAnimation(m_opacity, "opacity", this);
        animation->setDuration(static_cast<int>(Delays::scaled(kSnackAnimation).count()));
        // The fade starts from the current opacity, so a fade-out that interrupts a fade-in
        // carries on from where it was. The finished signal runs done, and DeleteWhenStopped frees
        // the animation.
        animation->setStartValue(m_opacity->opacity());
        animation->setEndValue(opacity);
        animation->setEasingCurve(curve);
        QObject::connect(animation, &QPropertyAnimation::finished, this, std::move(done));
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

    Place m_place;
    std::optional<double> m_leftMargin;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QTimer m_timer;
    bool m_presented = false;
    bool m_leaving = false;
};

void SnackMessenger::showNext() {
    // A record whose widget pointer is null is finished and skipped, so it cannot stall the queue;
    // the loop stops once a bar is current.
    while (!m_current && !m_pending.empty()) {
        std::shared_ptr<Shared> next = std::move(m_pending.front());
        m_pending.pop_front();
        auto* bar = static_cast<SnackBar*>(next->widget.data());
        if (!bar) {
            next->completion->finish({});
            continue;
        }
        m_current = next;
        bar->present();
    }
}

SnackBarController enqueueSnack(SnackBar* bar) {
    auto shared = std::make_shared<Shared>();
    shared->widget = bar;
    std::weak_ptr<Shared> weak = shared;
    // The callback holds only a weak pointer because it is stored inside the record itself; a
    // strong capture would keep the record alive forever. A call after completion, or after the
    // record is freed, does nothing.
    shared->dismiss = [weak](const QVariant&) {
        const auto locked = weak.lock();
        if (!locked || locked->completion->isFinished())
            return;
        auto* snack = static_cast<SnackBar*>(locked->widget.data());
        if (snack && snack->isPresented())
            snack->leave();
        else if (snack)
            delete snack; // still waiting in the queue: its destructor withdraws it
    };
    // The bar holds the record while it exists, and the messenger holds another reference while
    // the record is queued or current.
    bar->keep(shared);
    SnackMessenger::instance().enqueue(shared);
    return SnackBarController(shared);
}

// ---- top banner -------------------------------------------------------------------------------------

class TopSnackBar : public OverlayElement {
public:
    TopSnackBar(QWidget* host, const QString& message)
        : OverlayElement(host) {
        setObjectName(QStringLiteral("gradientSnack"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(kBannerShadow + 12, kBannerShadow + 12, kBannerShadow + 12, kBannerShadow + 12);
        layout->setSpacing(12);
        QLabel* label = AppStyle::label(message, QStringLiteral("gradientSnackLabel"), this);
        label->setWordWrap(true);
        label->setFont(AppStyle::font(kBannerFontPx, QFont::Medium));
        label->setProperty("role", QStringLiteral("onFill"));
        layout->addWidget(label, 1);

        m_opacity = new QGraphicsOpacityEffect(this);
        m_opacity->setOpacity(0.0);
        setGraphicsEffect(m_opacity);

        // Removed 3 s after it was inserted, whatever happened to the screen that asked for it.
        QTimer::singleShot(Delays::scaled(kBannerVisible), this, [this] {
            hide();
            deleteLater();
        });
    }

    // relayout runs first to find the resting position. The slide then starts one banner height
    // above it, so the banner drops into place while fading in over the same duration.
    void present() {
        relayout();
        const QPoint target = pos();
        show();
        raise();
        const int duration = static_cast<int>(Delays::scaled(kBannerAnimation).count());
        auto* slide = new QPropertyAnimation(this, "pos", this);
        slide->setDuration(duration);
        slide->setStartValue(QPoint(target.x(), target.y() - height()));
        slide->setEndValue(target);
        slide->setEasingCurve(QEasingCurve::OutCubic);
        auto* fade = new QPropertyAnimation(m_opacity, "opacity", this);
        fade->setDuration(duration);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(QEasingCurve::InCubic);
        QObject::connect(slide, &QPropertyAnimation::finished, this, [this] { m_settled = true; });
        slide->start(QAbstractAnimation::DeleteWhenStopped);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void relayout() override {
        const int width = hostSize().width();
        // The height includes the layout margins. With a shadow of 6 and a top of 15, y is 9, so
        // the panel's visible top edge, 6 pixels inside, lands at 15.
        const int height = layout()->totalHeightForWidth(width);
        // The panel's shadow lies inside the widget's margin.
        setGeometry(0, kBannerTop - kBannerShadow, width, height);
        raise();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF panel = QRectF(rect()).adjusted(kBannerShadow, kBannerShadow, -kBannerShadow, -kBannerShadow);
        // A soft shadow below the panel, standing in for its elevation.
        for (int i = kBannerShadow; i > 0; --i) {
            QPainterPath shadow;
            shadow.addRoundedRect(panel.adjusted(-i, -i + 2, i, i + 2), kBannerRadius + i, kBannerRadius + i);
            painter.fillPath(shadow, QColor(0, 0, 0, 8));
        }
        // The gradient runs horizontally across the panel from its left edge to its right edge.
        QLinearGradient gradient(panel.topLeft(), panel.topRight());
        gradient.setStops(AppColors::gradient());
        QPainterPath path;
        path.addRoundedRect(panel, kBannerRadius, kBannerRadius);
        painter.fillPath(path, gradient);
    }

private:
    QGraphicsOpacityEffect* m_opacity = nullptr;
    bool m_settled = false;
};

} // namespace

SnackBarController ContextExtension::toSnack(QWidget* context, const QString& message, std::optional<double> width) {
    QWidget* host = hostOf(context);
    if (!host)
        return {};
    // The optional width argument becomes the bar's left margin, not its width; without it the bar
    // starts at 75% of the host width. Without a host the controller is empty.
    auto* bar = new SnackBar(host, SnackBar::Place::TopRight, width);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 14, 8, 14);
    QLabel* label = AppStyle::label(message, QStringLiteral("snackBarLabel"), bar);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(AppStyle::font(kSnackFontPx));
    layout->addWidget(label, 1);
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("snackBarCloseButton"));
    close->setText(QStringLiteral("\u2715"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    layout->addWidget(close, 0, Qt::AlignVCenter);
    SnackBarController controller = enqueueSnack(bar);
    // The connection uses the bar as its context, so it goes away with the bar. The controller is
    // captured by value.
    QObject::connect(close, &QToolButton::clicked, bar, [controller] { controller.close(); });
    return controller;
}

SnackBarController ContextExtension::toSnackWithButton(QWidget* context, std::function<void()> onDelete) {
    QWidget* host = hostOf(context);
    if (!host)
        return {};
    // The "action" role gives the bottom bar the stronger fill and white label from the style
    // sheet.
    auto* bar = new SnackBar(host, SnackBar::Place::Bottom, std::nullopt);
    bar->setProperty("role", QStringLiteral("action"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 14, 8, 14);
    QLabel* label =
        AppStyle::label(QStringLiteral("Your recording is too short!"), QStringLiteral("snackBarLabel"), bar);
    label->setFont(AppStyle::font(kSnackFontPx));
    layout->addWidget(label, 1);
    auto* action = new QPushButton(QStringLiteral("Delete"), bar);
    action->setObjectName(QStringLiteral("snackBarActionButton"));
    action->setCursor(Qt::PointingHandCursor);
    layout->addWidget(action);
    SnackBarController controller = enqueueSnack(bar);
    QObject::connect(action, &QPushButton::clicked, bar, [controller, onDelete] {
        // The action dismisses its bar, as a snack-bar action does.
        controller.close();
        if (onDelete)
            onDelete();
    });
    return controller;
}

void ContextExtension::toGradientSnack(QWidget* context, const QString& message) {
    QWidget* host = hostOf(context);
    if (!host)
        return;
    // Banners skip the messenger, so several can be on screen at once, and no handle is returned
    // to close one early.
    auto* banner = new TopSnackBar(host, message);
    banner->present();
}
