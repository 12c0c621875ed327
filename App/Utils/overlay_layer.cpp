/*
 * Provides the window-wide overlay layer. Elements are children of the top-level window, follow
 * its resizes through an event filter, and keep alive a record they share with an OverlayHandle.
 * ModalBarrier dims the whole window and centres one panel, and if it is destroyed first, it
 * finishes the shared completion with an empty value. A handle closes the element through the
 * record's dismiss callback and awaits the completion through a RouteFuture.
 */
#include "Utils/overlay_layer.h"

#include "Services/local_datas.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Black at alpha 138 of 255, about 54% cover.
const QColor kBarrierColor(0, 0, 0, 138);

} // namespace

namespace overlay {

QWidget* hostOf(QWidget* context) {
    return context ? context->window() : nullptr;
}

OverlayElement::OverlayElement(QWidget* host)
    : QFrame(host) {
    // The element is a child of the host, so it does not resize with it on its own. Watching the
    // host's Resize events lets relayout() follow every change.
    host->installEventFilter(this);
}

// Only the host's resizes trigger relayout(); every event still goes on to the base filter.
bool OverlayElement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        relayout();
    return QFrame::eventFilter(watched, event);
}

ModalBarrier::ModalBarrier(QWidget* host, bool dismissible)
    : OverlayElement(host)
    , m_dismissible(dismissible) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(40, 24, 40, 24);
    // Strong focus lets present() take keyboard focus away from the page underneath.
    setFocusPolicy(Qt::StrongFocus);
}

ModalBarrier::~ModalBarrier() {
    // Its window went away: the dialog completes without a value.
    if (m_shared && !m_shared->completion->isFinished())
        m_shared->completion->finish({});
}

void ModalBarrier::setPanel(QWidget* panel) {
    m_panel = panel;
    // The panel sits centred in cell 0,0, inside the 40/24 margins. A press inside its geometry is
    // not a tap outside.
    static_cast<QGridLayout*>(layout())->addWidget(panel, 0, 0, Qt::AlignCenter);
}

void ModalBarrier::present() {
    relayout();
    show();
    raise();
    setFocus();
}

void ModalBarrier::relayout() {
    // Covers the host from its origin. raise() keeps the barrier above any sibling shown after it.
    setGeometry(QRect(QPoint(0, 0), hostSize()));
    raise();
}

void ModalBarrier::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBarrierColor);
}

void ModalBarrier::mousePressEvent(QMouseEvent* event) {
    // Accepted in every case, so a press never falls through to the page below.
    event->accept();
    // A press that no control of the panel took (its title, text, padding, the gap between its buttons)
    // reaches the barrier too; only one outside the panel is a tap outside.
    if (m_panel && m_panel->geometry().contains(event->position().toPoint()))
        return;
    // A non-dismissible barrier swallows taps outside without calling anything.
    if (m_dismissible && m_onTap)
        m_onTap();
}

} // namespace overlay

// ---- handle -----------------------------------------------------------------------------------------

OverlayHandle::OverlayHandle(std::shared_ptr<Shared> shared)
    : m_shared(std::move(shared)) {}

void OverlayHandle::close(const QVariant& value) const {
    // A handle without a record, or a record without dismiss, makes close() do nothing.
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
    // A handle without a record awaits a RouteFuture built without a completion.
    if (!m_shared)
        return RouteFuture().result();
    return RouteFuture(m_shared->completion).result();
}
