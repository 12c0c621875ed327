#pragma once

#include "Utils/context_extension.h"
#include "Utils/navigator.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;

// What a handle and its shown element share: the element finishes `completion` once it has gone.
struct OverlayHandle::Shared {
    QPointer<QWidget> widget;
    std::shared_ptr<RouteCompletion> completion = std::make_shared<RouteCompletion>();
    // Takes the element off the screen.
    std::function<void(const QVariant&)> dismiss;
};

// The window layer that snack bars, banners and dialogs are drawn on, above the pages.
namespace overlay {

// The window that `context` belongs to; null for a null context.
QWidget* hostOf(QWidget* context);

// Follows its host window's size; subclasses place themselves in relayout(). The element keeps its
// record alive while it exists, so a caller may drop its handle.
class OverlayElement : public QFrame {
public:
    explicit OverlayElement(QWidget* host);

    void keep(std::shared_ptr<OverlayHandle::Shared> shared) { m_shared = std::move(shared); }
    std::shared_ptr<OverlayHandle::Shared> shared() const { return m_shared; }

protected:
    virtual void relayout() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize hostSize() const { return parentWidget()->size(); }

    std::shared_ptr<OverlayHandle::Shared> m_shared;
};

// The dimmed layer over the whole window that holds one panel in its centre. Only a press on the layer
// itself, outside the panel, counts as a tap outside.
class ModalBarrier : public OverlayElement {
public:
    ModalBarrier(QWidget* host, bool dismissible);
    ~ModalBarrier() override;

    void setPanel(QWidget* panel);
    void setOnBarrierTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    void present();

protected:
    void relayout() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_dismissible;
    QPointer<QWidget> m_panel;
    std::function<void()> m_onTap;
};

} // namespace overlay
