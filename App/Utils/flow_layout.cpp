/*
 * Places items in rows by their size hints and wraps to a new row when the next item would pass
 * the right edge. arrange does the measuring for heightForWidth and, when called from setGeometry
 * with apply set, also moves the items. Hidden widgets take no room.
 */
#include "Utils/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int spacing, bool centred)
    : QLayout(parent)
    , m_gap(spacing)
    , m_centred(centred) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // The layout owns its items; deleting a widget item leaves the widget itself alone.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    // The minimum is the largest single item, since any item can sit on a row by itself.
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    int lineHeight = 0;
    QList<QPair<QLayoutItem*, QSize>> line;
    const auto place = [&] {
        if (!apply || line.isEmpty())
            return;
        // Starting at minus one gap makes n items add n-1 gaps: two 40 px items with gap 8 give
        // 88.
        int lineWidth = -m_gap;
        for (const auto& entry : line)
            lineWidth += entry.second.width() + m_gap;
        // Centring takes half the leftover width; a row wider than the area starts at the left
        // edge instead of a negative offset.
        int x = area.x() + (m_centred ? qMax(0, (area.width() - lineWidth) / 2) : 0);
        for (const auto& entry : line) {
            entry.first->setGeometry(QRect(QPoint(x, y), entry.second));
            x += entry.second.width() + m_gap;
        }
    };
    int x = area.x();
    for (QLayoutItem* item : m_items) {
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize size = item->sizeHint();
        // The first item of a row always goes on it, even when wider than the area, so no row is
        // empty.
        if (!line.isEmpty() && x + size.width() > area.right() + 1) {
            place();
            line.clear();
            y += lineHeight + m_gap;
            x = area.x();
            lineHeight = 0;
        }
        line.append({item, size});
        x += size.width() + m_gap;
        lineHeight = qMax(lineHeight, size.height());
    }
    place();
    const QMargins margins = contentsMargins();
    // The height runs from the top of rect to the last row's bottom plus the bottom margin; the
    // top margin is already in y.
    return y + lineHeight - rect.y() + margins.bottom();
}
