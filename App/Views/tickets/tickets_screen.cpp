/*
 * Lists the user's tickets as cards in a grid with three columns on a wide window and one on a
 * narrow one, under a priority legend, with a "+" action for a new ticket. render rebuilds every
 * card from the controller's loaded state and picks the loader, a "No Tickets !" label or the
 * grid. Activating a card or the action opens the chat or create page. When that page returns, the
 * screen adds a new fetch so the list reflects any change. Each card keeps its own copy of its
 * ticket and reports activation through opened.
 */
#include "Views/tickets/tickets_screen.h"

#include "Bloc/tickets/ticket_bloc.h"
#include "Utils/app_style.h"
#include "Utils/context_extension.h"
#include "Utils/date_extensions.h"
#include "Utils/logging.h"
#include "Views/tickets/support_widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Width in pixels above which cards go three across. A width of exactly 700 still counts as
// narrow.
constexpr int kWideWindow = 700;
constexpr int kColumnsWhenWide = 3;
constexpr int kBadgeSize = 40;
constexpr int kPriorityDotSize = 15;
constexpr int kLegendDotSize = 10;

// The dot has no text; its look is left to the "priority" state set on it.
QLabel* dot(const QString& objectName, const QString& level, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFixedSize(size, size);
    AppStyle::setState(label, "priority", level);
    return label;
}

// Only the exact words "Pending" and "Inprogress" match. Any other value, including a different
// casing, is styled as closed.
QString statusKey(const QString& statusWord) {
    if (statusWord == QLatin1String("Pending"))
        return QStringLiteral("pending");
    if (statusWord == QLatin1String("Inprogress"))
        return QStringLiteral("inprogress");
    return QStringLiteral("closed");
}

} // namespace

// The card copies the ticket so it can emit it later, independent of the controller's list.
TicketCard::TicketCard(Ticket ticket, QString attachmentBase, QWidget* parent)
    : QFrame(parent)
    , m_ticket(std::move(ticket)) {
    setObjectName(QStringLiteral("ticketCard"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Ticket ") + m_ticket.ticket_id);
    AppStyle::setState(this, "replied", m_ticket.isReply != 0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(15);

    auto* first = new QHBoxLayout;
    auto* badge = new QWidget(this);
    // The badge is larger than the number by half a dot so the priority dot can overlap its
    // lower-right corner. With 40 and 15 the badge is 47 square, since 15/2 is 7 in integer
    // division, and the dot is moved to (33, 33).
    badge->setFixedSize(kBadgeSize + kPriorityDotSize / 2, kBadgeSize + kPriorityDotSize / 2);
    QLabel* number = supportLabel(m_ticket.ticket_id, QStringLiteral("ticketNumberLabel"), 16, true, badge);
    number->setAlignment(Qt::AlignCenter);
    // The badge has no layout, so the number and the dot are placed by absolute geometry inside
    // it.
    number->setGeometry(0, 0, kBadgeSize, kBadgeSize);
    QLabel* priority =
        dot(QStringLiteral("priorityDot"), priorityLevel(m_ticket.priority_type), kPriorityDotSize, badge);
    priority->move(kBadgeSize - kPriorityDotSize / 2, kBadgeSize - kPriorityDotSize / 2);
    priority->setToolTip(m_ticket.priority_type);
    first->addWidget(badge);
    // Uses the same condition as the chat page: attachment_file must be present and non-empty.
    if (m_ticket.attachment_file && !m_ticket.attachment_file->isEmpty()) {
        auto* attachment = new QToolButton(this);
        attachment->setObjectName(QStringLiteral("ticketAttachmentButton"));
        attachment->setText(QStringLiteral("\U0001F4CE"));
        attachment->setToolTip(QStringLiteral("Attachment"));
        attachment->setAccessibleName(QStringLiteral("Attachment"));
        attachment->setAutoRaise(true);
        attachment->setCursor(Qt::PointingHandCursor);
        AppStyle::setRole(attachment, QStringLiteral("headerAction"));
        const QString path = m_ticket.attachment_path.value_or(QString());
        connect(attachment, &QToolButton::clicked, this,
                [this, attachmentBase, path] { showTicketAttachment(this, attachmentBase, path); });
        first->addWidget(attachment);
    }
    first->addStretch(1);
    first->addWidget(
        supportLabel(DateTypes::toTicketDate(m_ticket.posteddate), QStringLiteral("ticketDateLabel"), 16, true, this));
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    QLabel* type = supportLabel(QStringLiteral("Type : ") + m_ticket.support_type, QStringLiteral("ticketTypeLabel"),
                                16, true, this);
    type->setWordWrap(true);
    second->addWidget(type, 1);
    // The chip's text comes from ticket_statusname, while its style key comes from ticket_status
    // through statusKey.
    QLabel* chip = supportLabel(m_ticket.ticket_statusname, QStringLiteral("ticketStatusChip"), 14, true, this);
    chip->setAlignment(Qt::AlignCenter);
    AppStyle::setState(chip, "status", statusKey(m_ticket.ticket_status));
    second->addWidget(chip);
    column->addLayout(second);

    auto* section = new QFrame(this);
    section->setObjectName(QStringLiteral("ticketDescriptionSection"));
    section->setAttribute(Qt::WA_StyledBackground);
    auto* sectionColumn = new QVBoxLayout(section);
    // The description starts collapsed. The checkable toggle shows or hides it and swaps the
    // arrow; the label is the connection's context.
    auto* toggle = new QToolButton(section);
    toggle->setObjectName(QStringLiteral("ticketDescriptionToggle"));
    toggle->setText(QStringLiteral("Description"));
    toggle->setCheckable(true);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    QLabel* description =
        supportLabel(m_ticket.issue_description, QStringLiteral("ticketDescriptionLabel"), 14, true, section);
    description->setWordWrap(true);
    description->hide();
    connect(toggle, &QToolButton::toggled, description, [toggle, description](bool expanded) {
        toggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        description->setVisible(expanded);
    });
    sectionColumn->addWidget(toggle, 0, Qt::AlignLeft);
    sectionColumn->addWidget(description);
    column->addWidget(section);
}

QString TicketCard::priorityLevel(const QString& priorityType) {
    // For example, "Low" gives "low" and "MEDIUM" gives "medium"; "Urgent", an empty string or
    // anything else gives "high".
    const QString level = priorityType.toLower();
    if (level == QLatin1String("low") || level == QLatin1String("medium"))
        return level;
    return QStringLiteral("high");
}

void TicketCard::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TicketCard::mouseReleaseEvent(QMouseEvent* event) {
    // Emits only for a left press and a left release, with the release inside the card, as
    // ClickableFrame does.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit opened(m_ticket);
}

void TicketCard::keyPressEvent(QKeyEvent* event) {
    // Return, Enter and Space open the ticket. Other keys go to QFrame.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit opened(m_ticket);
        return;
    }
    QFrame::keyPressEvent(event);
}

TicketsScreen::TicketsScreen(TicketBloc* bloc, QString attachmentBase, QWidget* parent)
    : QWidget(parent)
    , m_bloc(bloc)
    , m_attachmentBase(std::move(attachmentBase)) {
    setObjectName(QStringLiteral("TicketsScreen"));
    setAutoFillBackground(true);
    // The controller becomes the page's child, and the destructor closes it before the children
    // are deleted.
    m_bloc->setParent(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new SupportPageBar(QStringLiteral("Tickets"), this);
    bar->addAction(QStringLiteral("addTicketButton"), QStringLiteral("Create Ticket"), [this] {
        // The coroutine starts on the call and the task is dropped. createTicket guards itself
        // with QPointer across its await.
        auto task = createTicket();
        Q_UNUSED(task);
    });
    outer->addWidget(bar);

    auto* legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("priorityLegend"));
    auto* legendRow = new QHBoxLayout(legend);
    legendRow->addStretch(1);
    // One dot and label per priority level, with stretches between them so the three pairs spread
    // evenly across the row.
    for (const auto& [level, text] : {std::pair{"low", "Low"}, {"medium", "Medium"}, {"high", "High"}}) {
        const QString name = QString::fromLatin1(level);
        legendRow->addWidget(dot(QStringLiteral("legendDot"), name, kLegendDotSize, legend));
        legendRow->addWidget(supportLabel(QString::fromLatin1(text), QStringLiteral("legendLabel"), 14, false, legend));
        legendRow->addStretch(1);
    }
    outer->addWidget(legend);

    // Index 0 is the loader, 1 the empty label and 2 the card grid; render picks one of these.
    m_body = new QStackedWidget(this);
    m_body->addWidget(supportLoader(QStringLiteral("ticketsLoader"), m_body));
    m_empty = supportLabel(QStringLiteral("No Tickets !"), QStringLiteral("noTicketsLabel"), 18, false, m_body);
    m_empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_empty);
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("ticketsScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_cardsArea = new QWidget;
    m_cardsArea->setObjectName(QStringLiteral("ticketCardsArea"));
    auto* cardsColumn = new QVBoxLayout(m_cardsArea);
    m_grid = new QGridLayout;
    m_grid->setSpacing(12);
    cardsColumn->addLayout(m_grid);
    // The trailing stretch keeps the cards at the top when they do not fill the area.
    cardsColumn->addStretch(1);
    scroll->setWidget(m_cardsArea);
    m_body->addWidget(scroll);
    outer->addWidget(m_body, 1);

    connect(m_bloc, &TicketBloc::stateChanged, this, &TicketsScreen::render);
    render();
}

TicketsScreen::~TicketsScreen() {
    m_bloc->close();
}

void TicketsScreen::render() {
    const ticket::TicketState& state = m_bloc->state();
    const auto* loaded = std::get_if<ticket::LoadedState>(&state);
    // Any state other than LoadedState shows the loader and leaves the existing cards in place.
    if (!loaded) {
        m_body->setCurrentIndex(0);
        return;
    }
    // Old cards are deleted before the empty check, so an empty reload also clears the cards of an
    // earlier load. Deleting a widget also takes it out of the grid.
    qDeleteAll(m_cards);
    m_cards.clear();
    if (loaded->tickets.isEmpty()) {
        m_body->setCurrentIndex(1);
        return;
    }
    for (const Ticket& ticket : loaded->tickets) {
        auto* card = new TicketCard(ticket, m_attachmentBase, m_cardsArea);
        connect(card, &TicketCard::opened, this, [this](const Ticket& opened) {
            auto task = openTicket(opened);
            Q_UNUSED(task);
        });
        m_cards.append(card);
    }
    // Resetting the column count forces layoutCards to place the new cards even when the width has
    // not changed.
    m_columns = 0;
    layoutCards();
    m_body->setCurrentIndex(2);
}

void TicketsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCards();
}

// A third of the window per card on a wide window, one card per row on a narrow one.
void TicketsScreen::layoutCards() {
    // For example, a width of 1024 gives 3 columns, and 700 gives 1.
    const int columns = width() > kWideWindow ? kColumnsWhenWide : 1;
    // Nothing moves unless the column count changed, which is why render resets m_columns first.
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (TicketCard* card : m_cards)
        m_grid->removeWidget(card);
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards.at(i), static_cast<int>(i / columns), static_cast<int>(i % columns));
    // All three stretches are set each time, so going back to one column removes the stretch from
    // columns 1 and 2.
    for (int c = 0; c < kColumnsWhenWide; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
}

QCoro::Task<> TicketsScreen::openTicket(Ticket ticket) {
    // The QPointer tells whether the page was destroyed while the chat page was open; members must
    // not be touched after that.
    QPointer<TicketsScreen> self(this);
    // Passes a copy of the ticket, which the route reads back with value<Ticket>().
    co_await ContextExtension::forwardAndBack(this, QStringLiteral("/ticket_chat_screen"), QVariant::fromValue(ticket));
    if (!self)
        co_return;
    // Refetches on return whatever happened on the chat page, since replies there can change the
    // ticket.
    m_bloc->add(ticket::FecthTicket{});
}

QCoro::Task<> TicketsScreen::createTicket() {
    QPointer<TicketsScreen> self(this);
    // The result is true when a ticket was created. It affects only the log; the list is refetched
    // either way.
    const QVariant result = co_await ContextExtension::forwardAndBack(this, QStringLiteral("/create_ticket_screen"));
    if (result.toBool())
        toLog(QStringLiteral("Ticket created succefully !"));
    if (!self)
        co_return;
    toLog(QStringLiteral("Fecth Status Updated ! "));
    m_bloc->add(ticket::FecthTicket{});
}
