/*
 * Shows a chat conversation as a list of day labels and message bubbles. ChatMessageModel flattens
 * the controller's messages into rows through groupMessagesByDate. It rebuilds every row on follow
 * or when a message lands before the end, and otherwise appends only the new rows.
 * ChatMessageDelegate sizes each row from its wrapped text and paints it, storing each measured
 * height in the model's row, keyed by list width, so later layouts skip the measuring.
 * ChatMessageList joins model and delegate and, after each reset or insert, animates its scroll
 * bar to the bottom once the rows have been laid out.
 */
#include "Views/pc_chat/chat_message_list.h"

#include "Bloc/pc_chat/chat_data_bloc.h"
#include "Services/local_datas.h"
#include "Utils/date_extensions.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kSideMargin = 50;
constexpr int kBubblePadding = 10;
constexpr int kBubbleRadius = 16;
constexpr int kBelowBubble = 10;
constexpr int kTextGap = 4;
constexpr int kDayPadding = 4;
constexpr int kDayHeight = 28;
constexpr int kInset = 8;
constexpr int kScrollMs = 300;

QFont messageFont() {
    QFont font = LocalDatas::deviceFontStyle();
    font.setPixelSize(14);
    return font;
}

QFont smallFont(int pixels) {
    QFont font = LocalDatas::deviceFontStyle();
    font.setPixelSize(pixels);
    return font;
}

// The bubble's text width for a row of `rowWidth`.
int textWidthFor(int rowWidth) {
    // Removes the 50 pixel margin left on the far side and the padding on both sides, with 40 as a
    // floor: a 300 wide row gives 300 - 50 - 20 = 230, while a 100 wide row gives 40 rather than
    // 30.
    return std::max(40, rowWidth - kSideMargin - 2 * kBubblePadding);
}

// A rectangle rounded on three corners; the square one points at the sender's side.
QPainterPath bubblePath(const QRectF& rect, bool own) {
    // Traced clockwise from the top left, the top right corner is always rounded. An own message
    // gets a sharp bottom right and a rounded bottom left, and any other message the reverse. The
    // top left closes the path rounded. Each rounded corner is a quadratic curve with the
    // rectangle's corner as control point, running 16 pixels along each side.
    QPainterPath path;
    const qreal r = kBubbleRadius;
    path.moveTo(rect.left() + r, rect.top());
    path.lineTo(rect.right() - r, rect.top());
    path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + r));
    if (own) {
        path.lineTo(rect.bottomRight());
    } else {
        path.lineTo(rect.right(), rect.bottom() - r);
        path.quadTo(rect.bottomRight(), QPointF(rect.right() - r, rect.bottom()));
    }
    if (own) {
        path.lineTo(rect.left() + r, rect.bottom());
        path.quadTo(rect.bottomLeft(), QPointF(rect.left(), rect.bottom() - r));
    } else {
        path.lineTo(rect.bottomLeft());
    }
    path.lineTo(rect.left(), rect.top() + r);
    path.quadTo(rect.topLeft(), QPointF(rect.left() + r, rect.top()));
    path.closeSubpath();
    return path;
}

} // namespace

ChatMessageModel::ChatMessageModel(QObject* parent)
    : QAbstractListModel(parent) {}

void ChatMessageModel::follow(ChatDataBloc* bloc, const QString& scribeId) {
    // Dropping every connection from the old controller to this model stops its messageInserted
    // from reaching insertLive after a switch.
    if (m_bloc)
        m_bloc->disconnect(this);
    m_bloc = bloc;
    m_scribeId = scribeId;
    if (bloc)
        connect(bloc, &ChatDataBloc::messageInserted, this, &ChatMessageModel::insertLive);
    // A null controller leaves the list empty.
    reset(bloc ? bloc->messages() : QList<SupportModel>());
}

void ChatMessageModel::reset(QList<SupportModel> messages) {
    // Each day adds a Day row followed by its Message rows, in the order groupMessagesByDate
    // yields them; the new rows start unmeasured.
    beginResetModel();
    m_rows.clear();
    const MessagesByDate days = groupMessagesByDate(messages);
    // One row per message plus one label per day.
    m_rows.reserve(messages.size() + days.size());
    for (const auto& [day, dayMessages] : days) {
        m_rows.append(Row{Kind::Day, day, {}});
        for (const SupportModel& message : dayMessages)
            m_rows.append(Row{Kind::Message, day, message});
    }
    endResetModel();
}

void ChatMessageModel::insertLive(int index) {
    if (!m_bloc)
        return;
    const QList<SupportModel>& messages = m_bloc->messages();
    // Only a message at the end is appended here; one placed earlier by its date redraws the list.
    if (index != messages.size() - 1 || m_rows.isEmpty()) {
        // An empty model also takes this path, since it has no last row whose day could be
        // compared.
        reset(messages);
        return;
    }
    const SupportModel& message = messages.at(index);
    QList<SupportModel> alone{message};
    // The day key comes from grouping the lone message, so it matches the labels that reset
    // builds.
    const QString day = groupMessagesByDate(alone).constFirst().first;
    const bool newDay = m_rows.last().day != day;
    const int first = static_cast<int>(m_rows.size());
    // The range is inclusive. With 5 rows and a new day, rows 5 and 6 are announced for the label
    // and the message; on the same day only row 5 is.
    beginInsertRows({}, first, first + (newDay ? 1 : 0));
    if (newDay)
        m_rows.append(Row{Kind::Day, day, {}});
    m_rows.append(Row{Kind::Message, day, message});
    endInsertRows();
}

std::optional<int> ChatMessageModel::measuredHeight(int row, int width) const {
    // measuredWidth starts at 0 and the delegate always asks with a width of at least 1, so a row
    // that was never measured never matches.
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).measuredWidth != width)
        return std::nullopt;
    return m_rows.at(row).measuredHeight;
}

// Const because the delegate reaches the model only as const; the cached fields are mutable, and
// no signal is sent for the change.
void ChatMessageModel::keepMeasuredHeight(int row, int width, int height) const {
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows.at(row).measuredWidth = width;
    m_rows.at(row).measuredHeight = height;
}

int ChatMessageModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ChatMessageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Display and accessible text both give the day label or the message body.
        return row.kind == Kind::Day ? row.day : row.message.message;
    case KindRole:
        return static_cast<int>(row.kind);
    case TimeRole:
        return row.kind == Kind::Day ? QString() : DateTypes::toNormalTime(row.message.date);
    case OwnRole:
        // A message is own when its receiver is the followed scribe; day rows never are.
        return row.kind == Kind::Message && row.message.receiver == m_scribeId;
    default:
        return {};
    }
}

ChatMessageDelegate::ChatMessageDelegate(QListView* view)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_textFont(messageFont())
    , m_timeFont(smallFont(10))
    , m_dayFont(smallFont(12))
    , m_text(m_textFont)
    , m_time(m_timeFont)
    , m_day(m_dayFont) {}

QSize ChatMessageDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    Q_UNUSED(option);
    // The viewport width, at least 1, is both the row width and the key for cached heights.
    const int width = std::max(m_view->viewport()->width(), 1);
    // Day rows have a fixed height of 28 pixels and are never cached.
    if (index.data(ChatMessageModel::KindRole).toInt() == static_cast<int>(ChatMessageModel::Kind::Day))
        return {width, kDayHeight};
    const auto* model = qobject_cast<const ChatMessageModel*>(index.model());
    if (model)
        if (const std::optional<int> known = model->measuredHeight(index.row(), width))
            return {width, *known};
    const int height = messageHeight(index.data(Qt::DisplayRole).toString(), width);
    if (model)
        model->keepMeasuredHeight(index.row(), width, height);
    return {width, height};
}

int ChatMessageDelegate::messageHeight(const QString& text, int width) const {
    // Measures the wrapped text in a box as wide as the bubble's text and tall enough not to clip.
    // Two lines of 17 pixels with a 13 pixel time line give 34 + 4 + 13 + 20 + 10 = 81.
    const QRect bounds = m_text.boundingRect(QRect(0, 0, textWidthFor(width), 100000), Qt::TextWordWrap, text);
    return bounds.height() + kTextGap + m_time.height() + 2 * kBubblePadding + kBelowBubble;
}

void ChatMessageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (index.data(ChatMessageModel::KindRole).toInt() == static_cast<int>(ChatMessageModel::Kind::Day)) {
        // The label is the text width plus 16 pixels, centred in the row and inset 4 pixels at top
        // and bottom, on the Mid colour at 40 percent opacity.
        const int labelWidth = m_day.horizontalAdvance(text) + 4 * kDayPadding;
        const QRect label(option.rect.center().x() - labelWidth / 2, option.rect.top() + kDayPadding, labelWidth,
                          option.rect.height() - 2 * kDayPadding);
        QColor grey = palette.color(QPalette::Mid);
        grey.setAlphaF(0.4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(grey);
        painter->drawRoundedRect(label, 4, 4);
        painter->setPen(palette.color(QPalette::WindowText));
        painter->setFont(m_dayFont);
        painter->drawText(label, Qt::AlignCenter, text);
        // Restored before the early return so that the painter's state stays balanced.
        painter->restore();
        return;
    }

    const bool own = index.data(ChatMessageModel::OwnRole).toBool();
    const QFontMetrics& metrics = m_text;
    const QFontMetrics& timeMetrics = m_time;
    const QString time = index.data(ChatMessageModel::TimeRole).toString();
    // Uses the same box shape as messageHeight, so the text wraps the way it did when the row
    // height was worked out.
    const QRect textBounds =
        metrics.boundingRect(QRect(0, 0, textWidthFor(option.rect.width()), 100000), Qt::TextWordWrap, text);
    // The bubble fits the wider of the wrapped text and the time, plus 10 pixels of padding on
    // each side; its height is the row's less the 10 pixels kept below it.
    const int contentWidth = std::max(textBounds.width(), timeMetrics.horizontalAdvance(time));
    const int bubbleWidth = contentWidth + 2 * kBubblePadding;
    const int bubbleHeight = option.rect.height() - kBelowBubble;
    // Own bubbles hug the right edge and the others the left; the rest of the row is left empty.
    const int left = own ? option.rect.right() - bubbleWidth : option.rect.left();
    const QRect bubble(left, option.rect.top(), bubbleWidth, bubbleHeight);

    painter->setPen(Qt::NoPen);
    painter->setBrush(own ? palette.color(QPalette::Highlight) : palette.color(QPalette::Window));
    painter->drawPath(bubblePath(bubble, own));

    const QColor ink = own ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::WindowText);
    const Qt::Alignment side = own ? Qt::AlignRight : Qt::AlignLeft;
    const QRect inner = bubble.adjusted(kBubblePadding, kBubblePadding, -kBubblePadding, -kBubblePadding);
    painter->setPen(ink);
    painter->setFont(m_textFont);
    painter->drawText(QRect(inner.left(), inner.top(), inner.width(), textBounds.height()),
                      side | Qt::AlignTop | Qt::TextWordWrap, text);
    painter->setFont(m_timeFont);
    // inner.bottom() is the last pixel row, so the + 1 makes the time's box end exactly at the
    // inner bottom, beneath the text.
    painter->drawText(
        QRect(inner.left(), inner.bottom() - timeMetrics.height() + 1, inner.width(), timeMetrics.height()),
        side | Qt::AlignVCenter, time);
    painter->restore();
}

ChatMessageList::ChatMessageList(QWidget* parent)
    : QListView(parent)
    , m_model(new ChatMessageModel(this))
    , m_scroll(new QPropertyAnimation(verticalScrollBar(), "value", this)) {
    setObjectName(QStringLiteral("chatMessageList"));
    setAccessibleName(QStringLiteral("Messages"));
    setModel(m_model);
    setItemDelegate(new ChatMessageDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // Per-pixel mode makes the scroll bar's value count pixels, so the animation moves smoothly
    // instead of jumping by whole rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setSpacing(0);
    setViewportMargins(kInset, kInset, kInset, kInset);
    m_scroll->setDuration(kScrollMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    // A full reset and an appended row both end with a scroll to the bottom.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ChatMessageList::scrollToEnd);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ChatMessageList::scrollToEnd);
}

void ChatMessageList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // A list flowing downwards is not laid out again when only its width changes (the scroll bar
    // appearing under a long history): its rows would keep heights wrapped for the old width until the
    // next message, which would then measure the whole history at once.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}

void ChatMessageList::scrollToEnd() {
    // After the rows are laid out, as the next frame would be.
    QPointer self(this);
    // A zero timer runs after the events already queued, including the delayed layout that sets
    // the scroll bar's maximum; the check skips the work if the list is gone.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        QScrollBar* bar = self->verticalScrollBar();
        // Stopping first makes the animation start again from the current position, so a change
        // during the 300 ms animation retargets it to the new maximum.
        self->m_scroll->stop();
        self->m_scroll->setStartValue(bar->value());
        self->m_scroll->setEndValue(bar->maximum());
        self->m_scroll->start();
    });
}
