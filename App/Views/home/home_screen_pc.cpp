/*
 * Builds the home page: an app bar over a horizontally scrolling row that holds the list column
 * and the work pane, and owns the shared controllers kept in m_scope. The constructor connects the
 * controllers' stateChanged signals to renderWorkPane, renderGuard and renderChat, which read
 * controller state to keep or replace the work pane's content, show or hide the leave guard and
 * switch the chat layer on or off. LeaveGuard is stacked over the list pane; its taps and control
 * keys call askToLeave, which asks for confirmation and then calls leaveVisit on the scope.
 * Resizes re-split the two widths at once and log the new size after the debouncer's wait. The
 * destructor deletes the panes before it closes the controllers.
 */
#include "Views/home/home_screen_pc.h"

#include "Bloc/home_screen_pc/between_list_and_record_bloc.h"
#include "Bloc/home_screen_pc/chat_open_bloc.h"
#include "Bloc/home_screen_pc/home_screen_pc_bloc.h"
#include "Bloc/home_screen_pc/pc_start_visit_bloc.h"
#include "Bloc/list/list_bloc.h"
#include "Services/api_services.h"
#include "Services/debouncer.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/app_bar/custom_app_bar.h"
#include "Utils/confirm_go_back.h"
#include "Utils/delays.h"
#include "Utils/logging.h"
#include "Views/appointment_creation/appointment_creation_screen.h"
#include "Views/home/pc_existing_list_part.h"
#include "Views/home/work_pane_placeholder.h"
#include "Views/pc_chat/chat_layer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// The wait handed to the size debouncer before the resize log runs.
constexpr auto kSizeLogDelay = 2000ms;

// Keys that activate a focused button or similar control; the guard turns only these into a leave
// question and swallows the rest.
bool pressesAControl(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Select:
        return true;
    default:
        return false;
    }
}

// Covers the list pane while leaving would lose work. A tap, or a key that would press a control, only
// asks; no other key and no keyboard focus reaches the pane underneath.
class LeaveGuard : public QWidget {
public:
    // `guarded` is the list pane and `onTap` runs on every tap or control key. StrongFocus lets
    // the guard hold keyboard focus, so keys land on it and not on the pane.
    LeaveGuard(QWidget* guarded, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_guarded(guarded)
        , m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("leaveGuard"));
        setAccessibleName(QStringLiteral("Leave the visit"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // The press is swallowed so nothing underneath sees it; the question waits for the release, so
    // one click asks once.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        ask();
    }
    // Other keys go to QWidget's handler, which ignores them, so they pass on to the parent rather
    // than to the pane.
    void keyPressEvent(QKeyEvent* event) override {
        if (!pressesAControl(event)) {
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        ask();
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // Keys go to the focused widget, whatever lies on top of it: the pane's own ones are watched.
        qApp->installEventFilter(this);
        // When the guard appears while focus is inside the pane, focus moves to the guard, so
        // typing cannot keep reaching a pane control.
        if (guards(QApplication::focusWidget()))
            setFocus(Qt::OtherFocusReason);
    }
    void hideEvent(QHideEvent* event) override {
        // The application-wide filter is removed on hide, so it runs only while the guard is
        // shown.
        qApp->removeEventFilter(this);
        QWidget::hideEvent(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Events for widgets outside the pane pass untouched. For the pane's widgets, focus is
        // redirected and key presses, key releases, shortcut overrides and input-method events are
        // all eaten, so neither a shortcut nor typed text acts on a pane control; paint and other
        // events still pass.
        if (!watched->isWidgetType() || !guards(static_cast<QWidget*>(watched)))
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            passFocusOn(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
            return true;
        case QEvent::KeyPress:
            if (pressesAControl(static_cast<QKeyEvent*>(event)))
                ask();
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

private:
    bool guards(const QWidget* widget) const {
        // Null on either side gives false; since m_guarded is a QPointer, nothing is guarded once
        // the pane is deleted.
        return widget && m_guarded && (widget == m_guarded || m_guarded->isAncestorOf(widget));
    }

    // Tabbing goes past the pane's controls; focus that lands there any other way comes to the guard.
    void passFocusOn(QWidget* from, Qt::FocusReason reason) {
        // The guard takes focus by default. On Tab or Backtab the chain is walked from the widget
        // that got focus until it comes back round, and the first widget outside the pane that is
        // in this window, visible, enabled and tab-focusable wins. The chosen widget is outside
        // the pane, so its own FocusIn is not caught again.
        QWidget* target = this;
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            const bool forward = reason == Qt::TabFocusReason;
            for (QWidget* next = forward ? from->nextInFocusChain() : from->previousInFocusChain(); next != from;
                 next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
                if (!guards(next) && next->window() == window() && next->isVisible() && next->isEnabled() &&
                    (next->focusPolicy() & Qt::TabFocus)) {
                    target = next;
                    break;
                }
            }
        }
        target->setFocus(reason);
    }

    void ask() {
        // An empty callback makes asking do nothing.
        if (m_onTap)
            m_onTap();
    }

    QPointer<QWidget> m_guarded; // a sibling: it may go first when the screen closes
    std::function<void()> m_onTap;
};

// Only a paused selection yields resume data, made of its patient id, booking id and audio id; no
// selection or any other status gives nullopt.
std::optional<PausedData> pausedDataOf(const std::optional<AppointmentDetails>& appointment) {
    if (!appointment || chooseStatus(*appointment) != QLatin1String("paused"))
        return std::nullopt;
    // The server sends an audio id with every paused row; one without it resumes with an empty id.
    return PausedData{appointment->patient_id, appointment->bookingappointment_id,
                      appointment->audioId.value_or(QString())};
}

} // namespace

HomeScreenPc::HomeScreenPc(HomeScreenPcBloc* tabs, QWidget* parent)
    : QWidget(parent)
    , m_sizeDebouncer(new Debouncer(kSizeLogDelay, this)) {
    setObjectName(QStringLiteral("HomeScreenPc"));
    // Without a given controller the screen makes one; either way it is reparented here, so the
    // screen deletes it along with the controllers created below.
    if (!tabs)
        tabs = new HomeScreenPcBloc;
    tabs->setParent(this);
    m_scope.tabs = tabs;
    m_scope.selection = new BetweenListAndRecordBloc(this);
    m_scope.list = new ListBloc(getIt<LocalDatas>(), getIt<ApiServices>(), this);
    m_scope.startVisit = new PCStartVisitBloc(this);
    m_scope.chatOpen = new ChatOpenBloc(this);

    // The first fetch covers all statuses for today; the list pane only re-checks from then on.
    list::FecthList first;
    first.statusLabel = QStringLiteral("All");
    first.day = Clock::now();
    m_scope.list->add(first);

    m_appBar = new CustomAppBar(this);

    m_body = new QScrollArea(this);
    m_body->setObjectName(QStringLiteral("homeBody"));
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setWidgetResizable(true);
    m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_row = new QWidget;
    m_row->setObjectName(QStringLiteral("homeRow"));
    m_leftColumn = new QWidget(m_row);
    m_leftColumn->setObjectName(QStringLiteral("homeLeftColumn"));
    // Clamped to at least 1 so the split never works from a zero width; resizeEvent runs relayout
    // again once the screen has its real size.
    const int width = std::max(this->width(), 1);
    m_listPart = new PcExistingListPart(m_scope, listPaneWidth(width), m_leftColumn);
    m_guard = new LeaveGuard(
        m_listPart,
        [this] {
            // The returned task is not kept; askToLeave checks its own lifetime with a QPointer
            // once the dialog answers.
            auto task = askToLeave();
            Q_UNUSED(task);
        },
        m_leftColumn);
    auto* stack = new QStackedLayout(m_leftColumn);
    // StackAll shows both children together, with the list pane under the guard; renderGuard at
    // the end of the constructor hides the guard unless it is needed.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(m_listPart);
    stack->addWidget(m_guard);
    stack->setCurrentWidget(m_guard);

    m_workPane = new QWidget(m_row);
    m_workPane->setObjectName(QStringLiteral("workPane"));
    // Holds one content widget at a time, which replaceWorkContent swaps.
    auto* workLayout = new QVBoxLayout(m_workPane);
    workLayout->setContentsMargins(0, 0, 0, 0);
    // Floats over the visit part; not in the layout.
    m_chatLayer = new ChatLayer(m_scope.chatOpen, m_workPane);

    auto* rowLayout = new QHBoxLayout(m_row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    rowLayout->addWidget(m_leftColumn);
    rowLayout->addWidget(m_workPane);
    m_body->setWidget(m_row);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);

    // A tab change can open or close the form, which changes both the work content and the guard.
    connect(m_scope.tabs, &HomeScreenPcBloc::stateChanged, this, [this] {
        renderWorkPane();
        renderGuard();
    });
    connect(m_scope.selection, &BetweenListAndRecordBloc::stateChanged, this, &HomeScreenPc::renderWorkPane);
    // The start-visit state decides whether a recorder is open, which drives the guard and the
    // chat.
    connect(m_scope.startVisit, &PCStartVisitBloc::stateChanged, this, [this] {
        renderGuard();
        renderChat();
    });
    // The first drawing, before any controller emits.
    relayout();
    renderWorkPane();
    renderGuard();
}

HomeScreenPc::~HomeScreenPc() {
    // The pending size log is dropped so it does not fire during teardown.
    m_sizeDebouncer->cancel();
    // The panes go first, so that nothing they own posts to a controller that is already closed.
    delete m_body;
    m_body = nullptr;
    // Controllers are closed in this order: list, start visit, chat open, selection, then tabs; as
    // children of the screen, Qt deletes them afterwards.
    for (BlocBase* bloc : std::initializer_list<BlocBase*>{m_scope.list, m_scope.startVisit, m_scope.chatOpen,
                                                           m_scope.selection, m_scope.tabs})
        if (bloc)
            bloc->close();
}

HomeScreenScope HomeScreenPc::scopeOf(const QWidget* widget) {
    // The walk starts at `widget` itself and climbs parents to the first home screen; a default
    // scope is returned when none holds it.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto* home = qobject_cast<const HomeScreenPc*>(w))
            return home->scope();
    return {};
}

void HomeScreenPc::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
    QPointer self(this);
    // The log is deferred and runs only if the screen still exists when the debouncer fires.
    m_sizeDebouncer->call([self] {
        if (!self)
            return;
        const QSize now = self->size();
        if (now != self->m_lastSize) {
            toPrint(QStringLiteral("Screen size changed: %1x%2").arg(now.width()).arg(now.height()));
            self->m_lastSize = now;
        }
    });
}

// The list pane gets 21% and the work pane the rest, both fixed so they add up to the total; for
// example, 1000 px gives 210 and 790.
void HomeScreenPc::relayout() {
    m_lastSize = size();
    const int total = std::max(width(), 1);
    const int left = listPaneWidth(total);
    m_listPart->setPaneWidth(left);
    m_leftColumn->setFixedWidth(left);
    m_workPane->setFixedWidth(total - left);
}

void HomeScreenPc::renderWorkPane() {
    // A completed selection shows a soup note keyed by audio id, or "null" without one, then '_'
    // and patient id, so audio "a7" and patient "p3" give "a7_p3". Otherwise an open form tab
    // shows the form, and anything else shows the visit part.
    const std::optional<AppointmentDetails>& selected = m_scope.selection->state();
    WorkPanePlaceholder::Kind kind = WorkPanePlaceholder::Kind::VisitPart;
    QString key;
    if (selected && chooseStatus(*selected) == QLatin1String("completed")) {
        kind = WorkPanePlaceholder::Kind::SoupNote;
        key = selected->audioId.value_or(QStringLiteral("null")) + QLatin1Char('_') + selected->patient_id;
    } else if (m_scope.tabs->showsAppointmentForm()) {
        kind = WorkPanePlaceholder::Kind::AppointmentCreation;
    }

    if (kind == WorkPanePlaceholder::Kind::AppointmentCreation) {
        // A new form, and a new controller with it, each time the tab opens; nothing of a cancelled one stays.
        if (qobject_cast<AppointmentCreationScreen*>(m_workContent.data()))
            return;
        replaceWorkContent(new AppointmentCreationScreen(m_workPane->width(), m_workPane));
        return;
    }
    // A placeholder of the same kind is kept: always for the visit part, and for a soup note only
    // when the key matches, so another completed appointment gets a fresh one. Any other content,
    // such as the form, is replaced.
    auto* current = qobject_cast<WorkPanePlaceholder*>(m_workContent.data());
    const bool keep = current && current->kind() == kind &&
                      (kind == WorkPanePlaceholder::Kind::VisitPart ||
                       (kind == WorkPanePlaceholder::Kind::SoupNote && current->identityKey() == key));
    if (!keep) {
        current = new WorkPanePlaceholder(kind, key, m_workPane);
        replaceWorkContent(current);
    }
    // This has to come after the swap, because renderChat reads the kind of m_workContent.
    renderChat();
    // Only the visit part takes resume data.
    if (kind == WorkPanePlaceholder::Kind::VisitPart)
        current->setAppointment(selected, pausedDataOf(selected));
    else
        current->setAppointment(selected);
}

void HomeScreenPc::replaceWorkContent(QWidget* content) {
    // The old content is hidden at once so it leaves the screen; the QPointer clears itself when
    // the deferred delete runs.
    if (m_workContent) {
        // Later: the part may be the sender of the event that replaces it.
        m_workContent->hide();
        m_workContent->deleteLater();
    }
    m_workPane->layout()->addWidget(content);
    content->show();
    m_workContent = content;
}

void HomeScreenPc::renderChat() {
    const auto* part = qobject_cast<WorkPanePlaceholder*>(m_workContent.data());
    // The chat belongs to the visit part's start layout, not to a running recorder.
    m_chatLayer->setActive(part && part->kind() == WorkPanePlaceholder::Kind::VisitPart &&
                           !m_scope.startVisit->showsRecorder());
}

void HomeScreenPc::renderGuard() {
    // Shown while the form tab or a recorder is open; raising it keeps it above the list pane in
    // the stack.
    m_guard->setVisible(m_scope.tabs->showsAppointmentForm() || m_scope.startVisit->showsRecorder());
    if (m_guard->isVisible())
        m_guard->raise();
}

QCoro::Task<> HomeScreenPc::askToLeave() {
    QPointer self(this);
    const bool leave = co_await confirmGoBack(this, GoBackQuestion::WithoutFullStop);
    // The screen may have been deleted while the dialog was open; the scope is touched only after
    // that check, and only when the user confirms.
    if (!self)
        co_return;
    if (leave)
        m_scope.leaveVisit();
}
