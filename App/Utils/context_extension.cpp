#include "Utils/context_extension.h"

#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/app_colors.h"
#include "Utils/app_style.h"
#include "Utils/delays.h"
#include "Utils/navigator.h"
#include "Utils/screen_units.h"
#include "Utils/loader_spinner.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <deque>
#include <vector>

using namespace std::chrono_literals;

struct OverlayHandle::Shared {
    QPointer<QWidget> widget;
    std::shared_ptr<RouteCompletion> completion = std::make_shared<RouteCompletion>();
    // Takes the element off the screen; the element finishes `completion` once it has gone.
    std::function<void(const QVariant&)> dismiss;
};

namespace {

using Shared = OverlayHandle::Shared;

constexpr auto kSnackVisible = 3000ms;
constexpr auto kSnackAnimation = 1000ms;
constexpr auto kBannerVisible = 3000ms;
constexpr auto kBannerAnimation = 400ms;
constexpr int kBannerTop = 15;
constexpr int kBannerRadius = 12;
constexpr int kBannerShadow = 6;
constexpr int kSnackFontPx = 20;
constexpr int kTitleFontPx = 18;
constexpr int kBannerFontPx = 14;
const QColor kBarrierColor(0, 0, 0, 138);

std::function<void(const DialogRequest&)> g_dialogDouble;

// Open dialogs, oldest first; a pop closes the last.
std::vector<std::weak_ptr<Shared>>& openDialogs() {
    static std::vector<std::weak_ptr<Shared>> dialogs;
    return dialogs;
}

void forgetDialog(const Shared* shared) {
    auto& dialogs = openDialogs();
    std::erase_if(dialogs, [shared](const std::weak_ptr<Shared>& weak) {
        const auto locked = weak.lock();
        return !locked || locked.get() == shared;
    });
}

QWidget* hostOf(QWidget* context) {
    return context ? context->window() : nullptr;
}

void rememberContext(QWidget* context) {
    if (serviceRegistry().isRegistered<LocalDatas>())
        getIt<LocalDatas>().context = context;
}

// Follows its host window's size; subclasses place themselves in relayout(). The element keeps its
// record alive while it exists, so a caller may drop its handle.
class OverlayElement : public QFrame {
public:
    explicit OverlayElement(QWidget* host)
        : QFrame(host) {
        host->installEventFilter(this);
    }

    void keep(std::shared_ptr<Shared> shared) { m_shared = std::move(shared); }

protected:
    virtual void relayout() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            relayout();
        return QFrame::eventFilter(watched, event);
    }

    QSize hostSize() const { return parentWidget()->size(); }

    std::shared_ptr<Shared> m_shared;
};

// ---- snack bars -------------------------------------------------------------------------------------

class SnackBar;

// One messenger for the application: a snack bar is shown only after the previous one has gone.
class SnackMessenger {
public:
    static SnackMessenger& instance() {
        static SnackMessenger messenger;
        return messenger;
    }

    void enqueue(std::shared_ptr<Shared> shared) {
        m_pending.push_back(std::move(shared));
        showNext();
    }

    void withdraw(const Shared* shared) {
        std::erase_if(m_pending, [shared](const std::shared_ptr<Shared>& pending) { return pending.get() == shared; });
    }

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
            m_shared->completion->finish({});
            SnackMessenger::instance().withdraw(m_shared.get());
            SnackMessenger::instance().finished(m_shared.get());
        }
    }

    bool isPresented() const { return m_presented; }

    void present() {
        m_presented = true;
        relayout();
        show();
        raise();
        animateTo(1.0, QEasingCurve::InCubic, [this] { m_timer.start(Delays::scaled(kSnackVisible)); });
    }

    void leave() {
        if (m_leaving)
            return;
        m_leaving = true;
        m_timer.stop();
        animateTo(0.0, QEasingCurve::InCubic, [this] {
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
        if (m_place == Place::TopRight) {
            // The bar's margins keep it near the top right: its bottom edge sits at 20% of the height.
            const int left = qRound(m_leftMargin.value_or(host.width() * 0.75));
            const int right = qRound(host.width() * 0.01);
            const int width = std::max(0, host.width() - left - right);
            const int height = heightFor(width);
            const int bottom = qRound(host.height() * 0.2);
            setGeometry(left, std::max(0, bottom - height), width, height);
        } else {
            const int height = heightFor(host.width());
            setGeometry(0, host.height() - height, host.width(), height);
        }
        raise();
    }

private:
    int heightFor(int width) const {
        return layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    }

    void animateTo(double opacity, QEasingCurve curve, std::function<void()> done) {
        auto* animation = new QPropertyAnimation(m_opacity, "opacity", this);
        animation->setDuration(static_cast<int>(Delays::scaled(kSnackAnimation).count()));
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

// ---- dialogs ----------------------------------------------------------------------------------------

// The dimmed layer over the whole window that holds one dialog panel in its centre.
class ModalBarrier : public OverlayElement {
public:
    ModalBarrier(QWidget* host, bool dismissible, QColor barrier)
        : OverlayElement(host)
        , m_dismissible(dismissible)
        , m_barrier(barrier) {
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(40, 24, 40, 24);
        setFocusPolicy(Qt::StrongFocus);
    }

    ~ModalBarrier() override {
        // Its window went away: the dialog completes without a value.
        if (m_shared && !m_shared->completion->isFinished()) {
            forgetDialog(m_shared.get());
            m_shared->completion->finish({});
        }
    }

    void setPanel(QWidget* panel) { static_cast<QGridLayout*>(layout())->addWidget(panel, 0, 0, Qt::AlignCenter); }

    void setOnBarrierTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

    void present() {
        relayout();
        show();
        raise();
        setFocus();
    }

protected:
    void relayout() override {
        setGeometry(QRect(QPoint(0, 0), hostSize()));
        raise();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), m_barrier);
    }

    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (m_dismissible && m_onTap)
            m_onTap();
    }

private:
    bool m_dismissible;
    QColor m_barrier;
    std::function<void()> m_onTap;
};

std::shared_ptr<Shared> openDialog(ModalBarrier* barrier) {
    auto shared = std::make_shared<Shared>();
    shared->widget = barrier;
    std::weak_ptr<Shared> weak = shared;
    shared->dismiss = [weak](const QVariant& value) {
        const auto locked = weak.lock();
        if (!locked || locked->completion->isFinished())
            return;
        forgetDialog(locked.get());
        locked->completion->finish(value);
        if (QWidget* widget = locked->widget) {
            widget->hide();
            widget->deleteLater();
        }
    };
    barrier->setOnBarrierTap([weak] {
        if (const auto locked = weak.lock())
            locked->dismiss({});
    });
    barrier->keep(shared);
    openDialogs().push_back(shared);
    barrier->present();
    return shared;
}

// Stands in for a dialog while a test double answers it.
std::shared_ptr<Shared> openVirtualDialog(DialogRequest request, QWidget* content) {
    auto shared = std::make_shared<Shared>();
    QPointer<QWidget> ownedContent(content);
    std::weak_ptr<Shared> weak = shared;
    shared->dismiss = [weak, ownedContent](const QVariant& value) {
        const auto locked = weak.lock();
        if (!locked || locked->completion->isFinished())
            return;
        forgetDialog(locked.get());
        if (ownedContent)
            ownedContent->deleteLater();
        locked->completion->finish(value);
    };
    openDialogs().push_back(shared);
    request.content = content;
    request.close = [weak](const QVariant& value) {
        if (const auto locked = weak.lock())
            locked->dismiss(value);
    };
    if (!request.pressCancel)
        request.pressCancel = [close = request.close] { close({}); };
    auto answer = g_dialogDouble;
    // The dialog's record lives until it completes, even if the caller drops its handle.
    QTimer::singleShot(0, qApp, [shared, request, answer] {
        if (answer && !shared->completion->isFinished())
            answer(request);
        shared->dismiss({});
    });
    return shared;
}

QFrame* dialogPanel(const QString& objectName, int padding) {
    auto* panel = new QFrame;
    panel->setObjectName(objectName);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setProperty("role", QStringLiteral("dialogPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(padding, padding, padding, padding);
    return panel;
}

// `role` is "dialogOk" (primary fill) or "dialogCancel" (grey fill).
QPushButton* dialogButton(const QString& text, const QString& objectName, const QString& role) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AppStyle::font(14, QFont::Medium));
    button->setMinimumHeight(40);
    button->setProperty("role", role);
    return button;
}

} // namespace

// ---- handle -----------------------------------------------------------------------------------------

OverlayHandle::OverlayHandle(std::shared_ptr<Shared> shared)
    : m_shared(std::move(shared)) {}

void OverlayHandle::close(const QVariant& value) const {
    if (m_shared && m_shared->dismiss)
        m_shared->dismiss(value);
}

bool OverlayHandle::isOpen() const {
    return m_shared && !m_shared->completion->isFinished();
}

QWidget* OverlayHandle::widget() const {
    return isOpen() ? m_shared->widget.data() : nullptr;
}

QCoro::Task<QVariant> OverlayHandle::result() const {
    if (!m_shared)
        return RouteFuture().result();
    return RouteFuture(m_shared->completion).result();
}

// ---- navigation -------------------------------------------------------------------------------------

void ContextExtension::navigationPush(QWidget* context, const QString& routeName, const QVariant& arg) {
    Navigator* navigator = Navigator::root();
    if (!context || !navigator)
        return;
    navigator->pushNamed(routeName, arg);
    rememberContext(context);
}

void ContextExtension::navigationPushRemoveUntil(QWidget* context, const QString& routeName) {
    Navigator* navigator = Navigator::root();
    if (!context || !navigator)
        return;
    navigator->pushNamedAndRemoveUntil(routeName, Navigator::removeAll());
    rememberContext(context);
}

QCoro::Task<QVariant> ContextExtension::forwardAndBack(QWidget* context, QString routeName, QVariant arg) {
    QPointer<QWidget> guard(context);
    QPointer<Navigator> navigator(Navigator::root());
    if (!guard || !navigator)
        co_return QVariant{};
    const RouteFuture pushed = navigator->pushNamed(routeName, arg);
    const QVariant value = co_await pushed.result();
    if (guard)
        rememberContext(guard);
    co_return value;
}

void ContextExtension::navigatorPop(QWidget* context, const QVariant& value) {
    if (!context)
        return;
    auto& dialogs = openDialogs();
    while (!dialogs.empty()) {
        const std::shared_ptr<Shared> top = dialogs.back().lock();
        if (!top) {
            dialogs.pop_back();
            continue;
        }
        top->dismiss(value);
        return;
    }
    if (Navigator* navigator = Navigator::root())
        navigator->pop(value);
}

std::function<void(const QVariant&)> ContextExtension::navigatorPopAction(QWidget* context) {
    QPointer<QWidget> guard(context);
    return [guard](const QVariant& value) { navigatorPop(guard, value); };
}

// ---- messages ---------------------------------------------------------------------------------------

SnackBarController ContextExtension::toSnack(QWidget* context, const QString& message, std::optional<double> width) {
    QWidget* host = hostOf(context);
    if (!host)
        return {};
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
    QObject::connect(close, &QToolButton::clicked, bar, [controller] { controller.close(); });
    return controller;
}

SnackBarController ContextExtension::toSnackWithButton(QWidget* context, std::function<void()> onDelete) {
    QWidget* host = hostOf(context);
    if (!host)
        return {};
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
    auto* banner = new TopSnackBar(host, message);
    banner->present();
}

// ---- loader and dialogs -----------------------------------------------------------------------------

DialogHandle ContextExtension::showPopUpLoader(QWidget* context) {
    QWidget* host = hostOf(context);
    if (!host)
        return {};
    auto* barrier = new ModalBarrier(host, false, kBarrierColor);
    barrier->setObjectName(QStringLiteral("popUpLoader"));
    auto* spinner = new LoaderSpinner(64);
    spinner->setObjectName(QStringLiteral("popUpLoaderSpinner"));
    barrier->setPanel(spinner);
    return DialogHandle(openDialog(barrier));
}

DialogHandle ContextExtension::showAlertPopUp(QWidget* context, QWidget* content, std::function<void()> okAction,
                                              const QString& title, AlertPopUpOptions options) {
    QWidget* host = hostOf(context);
    if (!host) {
        delete content;
        return {};
    }
    if (g_dialogDouble) {
        DialogRequest request;
        request.kind = DialogRequest::Kind::Alert;
        request.title = title;
        request.okText = options.okText;
        request.cancelText = options.cancelText;
        request.changePlace = options.changePlace;
        request.barrierDismissible = options.barrierDismissible;
        request.pressOk = okAction;
        request.pressCancel = options.cancelOnTap;
        return DialogHandle(openVirtualDialog(std::move(request), content));
    }

    auto* barrier = new ModalBarrier(host, options.barrierDismissible, kBarrierColor);
    barrier->setObjectName(QStringLiteral("alertPopUp"));
    QFrame* panel = dialogPanel(QStringLiteral("alertPopUpPanel"), 15);
    panel->setMinimumWidth(280);
    auto* column = static_cast<QVBoxLayout*>(panel->layout());
    column->setSpacing(15);
    QLabel* titleLabel = AppStyle::label(title, QStringLiteral("alertTitleLabel"), panel);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    titleLabel->setFont(AppStyle::font(kTitleFontPx));
    column->addWidget(titleLabel);
    if (content)
        column->addWidget(content);

    auto* row = new QHBoxLayout;
    row->setSpacing(qRound(ScreenUnits::w(3)));
    QPushButton* ok = dialogButton(options.okText, QStringLiteral("alertOkButton"), QStringLiteral("dialogOk"));
    QPushButton* cancelButton =
        dialogButton(options.cancelText, QStringLiteral("alertCancelButton"), QStringLiteral("dialogCancel"));
    if (options.changePlace) {
        row->addWidget(cancelButton, 1);
        row->addWidget(ok, 1);
    } else {
        row->addWidget(ok, 1);
        row->addWidget(cancelButton, 1);
    }
    column->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, panel, [okAction] {
        if (okAction)
            okAction();
    });
    barrier->setPanel(panel);
    std::shared_ptr<Shared> shared = openDialog(barrier);
    std::function<void()> cancel = options.cancelOnTap;
    if (!cancel) {
        // Without an action of its own, Cancel closes exactly this dialog.
        std::weak_ptr<Shared> weak = shared;
        cancel = [weak] {
            if (const auto locked = weak.lock())
                locked->dismiss({});
        };
    }
    QObject::connect(cancelButton, &QPushButton::clicked, panel, [cancel] { cancel(); });
    return DialogHandle(shared);
}

DialogHandle ContextExtension::showContentDialog(QWidget* context, QWidget* templateViewer) {
    QWidget* host = hostOf(context);
    if (!host) {
        delete templateViewer;
        return {};
    }
    if (g_dialogDouble) {
        DialogRequest request;
        request.kind = DialogRequest::Kind::Content;
        return DialogHandle(openVirtualDialog(std::move(request), templateViewer));
    }
    auto* barrier = new ModalBarrier(host, true, kBarrierColor);
    barrier->setObjectName(QStringLiteral("contentDialog"));
    QFrame* panel = dialogPanel(QStringLiteral("contentDialogPanel"), 0);
    auto* column = static_cast<QVBoxLayout*>(panel->layout());
    column->setSpacing(0);
    if (templateViewer)
        column->addWidget(templateViewer);
    column->addSpacing(qRound(ScreenUnits::h(1)));
    barrier->setPanel(panel);
    return DialogHandle(openDialog(barrier));
}

void ContextExtension::setDialogDoubleForTests(std::function<void(const DialogRequest&)> answer) {
    g_dialogDouble = std::move(answer);
}
