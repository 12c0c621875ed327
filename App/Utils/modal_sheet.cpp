/*
 * Shows content as a bottom sheet: a barrier covers the host window and holds a panel with a close
 * button above the content. A shared record ties the barrier to the completion behind the returned
 * handle. Dismissing finishes that completion once, then hides the barrier and deletes it later.
 */
#include "Utils/modal_sheet.h"

#include "Utils/app_style.h"
#include "Utils/overlay_layer.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Shared = OverlayHandle::Shared;

// Barrier for sheets: Escape dismisses through the shared record instead of going to the base
// barrier, and each relayout raises the sheet again.
class SheetBarrier : public overlay::ModalBarrier {
public:
    explicit SheetBarrier(QWidget* host)
        : ModalBarrier(host, false) {}

protected:
    void relayout() override {
        ModalBarrier::relayout();
        // A dialog under the sheet (the loader) raises itself on a resize as well; the sheet stays on top.
        QTimer::singleShot(0, this, [this] { raise(); });
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && m_shared) {
            m_shared->dismiss({});
            return;
        }
        ModalBarrier::keyPressEvent(event);
    }
};

} // namespace

DialogHandle showModalSheet(QWidget* context, QWidget* content, const QString& objectName) {
    QWidget* host = overlay::hostOf(context);
    // With no host window nothing would own the content, so it is deleted here and an empty handle
    // is returned.
    if (!host) {
        delete content;
        return {};
    }
    auto* barrier = new SheetBarrier(host);
    barrier->setObjectName(objectName);

    auto* panel = new QFrame;
    panel->setObjectName(objectName + QStringLiteral("Panel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setProperty("role", QStringLiteral("sheetPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 8, 16, 16);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* close = new QToolButton(panel);
    close->setObjectName(objectName + QStringLiteral("CloseButton"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setCursor(Qt::PointingHandCursor);
    close->setAutoRaise(true);
    top->addWidget(close);
    column->addLayout(top);
    column->addWidget(content);
    barrier->setPanel(panel);
    // The barrier's layout is cast to a grid holding the panel; aligning the panel bottom-centre
    // is what makes it a sheet.
    static_cast<QGridLayout*>(barrier->layout())->setAlignment(panel, Qt::AlignBottom | Qt::AlignHCenter);

    auto shared = std::make_shared<Shared>();
    shared->widget = barrier;
    // The dismiss callback and the close button capture only a weak pointer, so they keep no
    // reference to the record that holds them; once the record is gone they do nothing.
    std::weak_ptr<Shared> weak = shared;
    shared->dismiss = [weak](const QVariant& value) {
        const auto locked = weak.lock();
        // The finished check makes dismiss run once: a later Escape or click finds the completion
        // finished and returns.
        if (!locked || locked->completion->isFinished())
            return;
        locked->completion->finish(value);
        if (QWidget* widget = locked->widget) {
            widget->hide();
            widget->deleteLater();
        }
    };
    QObject::connect(close, &QToolButton::clicked, panel, [weak] {
        if (const auto locked = weak.lock())
            locked->dismiss({});
    });
    barrier->keep(shared);
    barrier->present();
    return DialogHandle(shared);
}
