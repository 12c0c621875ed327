/*
 * A tool button with a three-dot icon tinted in the palette's text colour. Each click builds a
 * fresh QMenu from the items and pops it up offset from the button. Choosing an entry passes that
 * item's value to onSelected. The icon is tinted again whenever the palette changes.
 */
#include "Utils/pop_up_menu_widget.h"

#include "Services/local_datas.h"
#include "Utils/app_images.h"
#include "Utils/kit_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

namespace {

constexpr int kItemHeight = 48;
// In button coordinates: 20 px left of and 30 px below its top-left corner.
const QPoint kMenuOffset(-20, 30);

// An icon tinted in the item's colour; the label stays in the menu's text colour.
QPixmap itemIcon(const PopUpMenuItem& item) {
    // At 20×20, SourceIn recolours every opaque pixel to the item's colour. An empty icon returns
    // a null pixmap unchanged.
    QPixmap pixmap = item.icon.pixmap(QSize(20, 20));
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), item.color);
    return pixmap;
}

} // namespace

PopUpMenuWidget::PopUpMenuWidget(std::function<void(const QString&)> onSelected, QList<PopUpMenuItem> items,
                                 QMargins padding, QWidget* parent)
    : QToolButton(parent)
    , m_onSelected(std::move(onSelected))
    , m_items(std::move(items)) {
    setObjectName(QStringLiteral("popUpMenuButton"));
    setToolTip(QStringLiteral("Options"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(padding);
    updateIcon();
    connect(this, &QToolButton::clicked, this, &PopUpMenuWidget::showMenu);
}

PopUpMenuItem PopUpMenuWidget::popupMenu(const QString& label, const QIcon& icon, const QColor& color) {
    // "Delete" gives the value "delete". Labels that differ only in case give the same value.
    return {label.toLower(), label, icon, color};
}

QMenu* PopUpMenuWidget::openMenu() const {
    // popup() does not block, so this reports whether the last menu is still on screen.
    return m_menu && m_menu->isVisible() ? m_menu : nullptr;
}

void PopUpMenuWidget::changeEvent(QEvent* event) {
    // A palette change, such as a theme switch, tints the icon again to the new text colour.
    if (event->type() == QEvent::PaletteChange)
        updateIcon();
    QToolButton::changeEvent(event);
}

void PopUpMenuWidget::updateIcon() {
    setIcon(KitIcons::tinted(AppImages::moreVert, palette().color(QPalette::WindowText)));
}

void PopUpMenuWidget::showMenu() {
    // Every click rebuilds the menu. deleteLater hands the old one's removal to the event loop
    // instead of deleting it at once.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("popUpMenu"));
    for (const PopUpMenuItem& item : m_items) {
        // Created without a parent; setDefaultWidget below gives it to the action.
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("popUpMenuItem"));
        row->setFixedHeight(kItemHeight);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 0, 16, 0);
        layout->setSpacing(10);
        auto* icon = new QLabel(row);
        icon->setPixmap(itemIcon(item));
        auto* text = new QLabel(row);
        // Plain text, so a label containing markup shows literally.
        text->setTextFormat(Qt::PlainText);
        text->setText(item.label);
        text->setFont(LocalDatas::deviceFontStyle());
        layout->addWidget(icon);
        layout->addWidget(text, 1);

        auto* action = new QWidgetAction(m_menu);
        action->setDefaultWidget(row);
        action->setText(item.label);
        action->setData(item.value);
        m_menu->addAction(action);
        // The value is copied into the lambda, so the handler does not depend on m_items or on the
        // loop's reference.
        const QString value = item.value;
        connect(action, &QAction::triggered, this, [this, value] {
            if (m_onSelected)
                m_onSelected(value);
        });
    }
    // Maps the offset from the button's own coordinates to the screen.
    m_menu->popup(mapToGlobal(kMenuOffset));
}
