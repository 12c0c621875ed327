/*
 * Shows one ticket's conversation: a details card built once from the controller's ticket, a
 * message list rebuilt from the controller's state on each stateChanged, and a floating button
 * that opens a reply sheet along the bottom edge. The sheet validates its text and emits
 * submitted, and the screen turns that into a SendTicketReply event. The controller's reply phase
 * comes back through render into showReply, which toggles Save, clears and hides the sheet on
 * Sent, or shows an error on Failed. The button and the sheet are placed by hand in resizeEvent
 * rather than by the layout.
 */
#include "Views/tickets/ticket_chat_screen.h"

#include "Utils/app_style.h"
#include "Utils/date_extensions.h"
#include "Utils/decorated_text_field.h"
#include "Utils/text_extensions.h"
#include "Views/tickets/support_widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Length passed to makeSmall for the user name in the details card.
constexpr int kNameLength = 25;
constexpr int kChatButtonSize = 56;
constexpr int kChatButtonMargin = 24;

// WA_StyledBackground lets a style sheet paint the background of these plain frames.
QFrame* card(const QString& objectName, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setAttribute(Qt::WA_StyledBackground);
    return frame;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("messageDivider"));
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    return line;
}

QWidget* messageCard(const TicketMessage& message, QWidget* parent) {
    // Support messages get the "support" state, no accent role and the fixed sender text
    // "Support". Any other message is accented and shows its own sender name.
    const bool support = TicketChatScreen::isSupport(message.sendername);
    QFrame* frame = card(QStringLiteral("ticketMessageCard"), parent);
    AppStyle::setState(frame, "support", support);
    auto* column = new QVBoxLayout(frame);
    auto* top = new QHBoxLayout;
    const QString role = support ? QString() : QStringLiteral("accent");
    QLabel* arrow = AppStyle::label(QStringLiteral("\u2192"), QStringLiteral("messageArrowLabel"), frame, role);
    arrow->setFont(AppStyle::font(25));
    top->addWidget(arrow);
    QLabel* sender = AppStyle::label(support ? QStringLiteral("Support") : message.sendername,
                                     QStringLiteral("messageSenderLabel"), frame, role);
    sender->setFont(AppStyle::font(16));
    top->addWidget(sender);
    top->addStretch(1);
    // posteddate is shown as received here, while the details card formats its date with
    // toTicketDate.
    QLabel* time = AppStyle::label(message.posteddate, QStringLiteral("messageTimeLabel"), frame, role);
    time->setFont(AppStyle::font(16));
    top->addWidget(time);
    column->addLayout(top);
    column->addWidget(divider(frame));
    QLabel* text = supportLabel(QStringLiteral("Message : ") + message.message, QStringLiteral("messageTextLabel"), 16,
                                false, frame);
    text->setWordWrap(true);
    // The message can be selected and copied with the mouse but not edited.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    return frame;
}

} // namespace

// Starts hidden. The screen positions it with placeSheet and shows it through open.
TicketReplySheet::TicketReplySheet(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("ticketReplySheet"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    auto* top = new QHBoxLayout;
    top->addWidget(supportLabel(QStringLiteral("Issue : "), QStringLiteral("replyIssueLabel"), 18, true, this));
    top->addStretch(1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("replyCloseButton"));
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setAutoRaise(true);
    // The close button and Escape only hide the sheet, so unsent text is still there at the next
    // opening.
    connect(close, &QToolButton::clicked, this, &TicketReplySheet::close);
    top->addWidget(close);
    column->addLayout(top);
    DecoratedTextFieldOptions options;
    options.name = QStringLiteral("reply");
    options.label = QStringLiteral("Reply your issues here...");
    options.validator = &supportTextValidator;
    // Submitting from the field goes through save, with the same checks as the button.
    options.onSubmitted = [this](const QString&) { save(); };
    m_field = new DecoratedTextField(std::move(options), this);
    column->addWidget(m_field);
    m_status = AppStyle::label(QString(), QStringLiteral("replyStatusLabel"), this, QStringLiteral("fieldError"));
    m_status->hide();
    column->addWidget(m_status);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("replySaveButton"));
    m_save->setCursor(Qt::PointingHandCursor);
    AppStyle::setRole(m_save, QStringLiteral("filled"));
    connect(m_save, &QPushButton::clicked, this, &TicketReplySheet::save);
    column->addWidget(m_save, 0, Qt::AlignRight);
    hide();
}

void TicketReplySheet::open() {
    // An earlier "Reply not sent" is hidden on each opening, while the failed text stays in the
    // field.
    m_status->hide();
    show();
    // Raised so it covers the scroll area and the floating reply button.
    raise();
    m_field->lineEdit()->setFocus();
}

void TicketReplySheet::close() {
    hide();
}

void TicketReplySheet::save() {
    // Save is disabled while a reply is Sending, and the field's submit goes through this same
    // check, so a second reply is not emitted while one is in flight. Text that fails the
    // validator is never emitted.
    if (!m_save->isEnabled() || !m_field->validate())
        return;
    emit submitted(m_field->text());
}

void TicketReplySheet::showReply(TicketChatState::Reply reply) {
    // Only Sending disables Save. Every other phase, including Failed, enables it again so the
    // user can retry.
    m_save->setEnabled(reply != TicketChatState::Reply::Sending);
    switch (reply) {
    case TicketChatState::Reply::Idle:
        break;
    case TicketChatState::Reply::Sending:
        m_status->hide();
        break;
    case TicketChatState::Reply::Sent:
        // The text is cleared only once the server has taken the reply.
        m_field->setText(QString());
        m_status->hide();
        hide();
        break;
    case TicketChatState::Reply::Failed:
        m_status->setText(QStringLiteral("Reply not sent"));
        m_status->show();
        break;
    }
}

void TicketReplySheet::keyPressEvent(QKeyEvent* event) {
    // Escape hides the sheet like its close button. Other keys go on to QFrame.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

// Parents the controller to the page so Qt deletes it with the page. The ticket is read here once,
// so the title, details card and reply button show the ticket as it was when the page was built.
TicketChatScreen::TicketChatScreen(TicketChatBloc* bloc, QString attachmentBase, QWidget* parent)
    : QWidget(parent)
    , m_bloc(bloc)
    , m_attachmentBase(std::move(attachmentBase)) {
    setObjectName(QStringLiteral("TicketChatScreen"));
    setAutoFillBackground(true);
    m_bloc->setParent(this);
    const Ticket& ticket = m_bloc->ticket();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new SupportPageBar(QStringLiteral("Ticket ") + ticket.ticket_id, this));

    // Index 0 is the loader and index 1 the scrollable conversation; render switches between these
    // two.
    m_body = new QStackedWidget(this);
    m_body->addWidget(supportLoader(QStringLiteral("ticketChatLoader"), m_body));
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("ticketChatScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(25, 10, 25, 10);

    auto* detailsRow = new QHBoxLayout;
    QLabel* details = supportLabel(QStringLiteral("Ticket Details :"), QStringLiteral("ticketDetailsLabel"), 16, true);
    QFont spaced = details->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    details->setFont(spaced);
    detailsRow->addWidget(details);
    detailsRow->addStretch(1);
    // The button appears only when attachment_file is present and non-empty. The path it opens
    // comes from attachment_path, or an empty string when that is unset.
    if (ticket.attachment_file && !ticket.attachment_file->isEmpty()) {
        auto* attachment = new QToolButton(content);
        attachment->setObjectName(QStringLiteral("ticketAttachmentButton"));
        attachment->setText(QStringLiteral("\U0001F4CE"));
        attachment->setToolTip(QStringLiteral("Attachment"));
        attachment->setAccessibleName(QStringLiteral("Attachment"));
        attachment->setAutoRaise(true);
        AppStyle::setRole(attachment, QStringLiteral("headerAction"));
        const QString path = ticket.attachment_path.value_or(QString());
        connect(attachment, &QToolButton::clicked, this,
                [this, path] { showTicketAttachment(this, m_attachmentBase, path); });
        detailsRow->addWidget(attachment);
    }
    column->addLayout(detailsRow);

    QFrame* detailsCard = card(QStringLiteral("ticketDetailsCard"), content);
    auto* detailsColumn = new QVBoxLayout(detailsCard);
    detailsColumn->setSpacing(15);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(supportLabel(DevDebugExtension::makeSmall(ticket.user_name, kNameLength),
                                    QStringLiteral("ticketUserLabel"), 16, true, detailsCard));
    nameRow->addStretch(1);
    nameRow->addWidget(supportLabel(DateTypes::toTicketDate(ticket.posteddate), QStringLiteral("ticketDateLabel"), 16,
                                    false, detailsCard));
    detailsColumn->addLayout(nameRow);
    QLabel* description = supportLabel(QStringLiteral("Description : ") + ticket.issue_description,
                                       QStringLiteral("ticketDescriptionLabel"), 16, false, detailsCard);
    description->setWordWrap(true);
    detailsColumn->addWidget(description);
    column->addWidget(detailsCard);

    // The message cards live in their own area so render can clear and refill them without
    // touching the details card.
    m_messagesArea = new QWidget(content);
    m_messagesArea->setObjectName(QStringLiteral("ticketMessagesArea"));
    m_messages = new QVBoxLayout(m_messagesArea);
    m_messages->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_messagesArea);
    column->addStretch(1);
    scroll->setWidget(content);
    m_body->addWidget(scroll);
    outer->addWidget(m_body, 1);

    // A direct child of the page outside the layout, so it floats over the scroll area;
    // resizeEvent places it.
    m_chatButton = new QToolButton(this);
    m_chatButton->setObjectName(QStringLiteral("ticketChatButton"));
    m_chatButton->setText(QStringLiteral("\U0001F4AC"));
    m_chatButton->setToolTip(QStringLiteral("Reply"));
    m_chatButton->setAccessibleName(QStringLiteral("Reply"));
    m_chatButton->setFixedSize(kChatButtonSize, kChatButtonSize);
    m_chatButton->setCursor(Qt::PointingHandCursor);
    // A closed ticket takes no replies; one without a usable number cannot be answered at all.
    m_chatButton->setVisible(ticket.ticket_status.toLower() != QLatin1String("closed"));
    m_chatButton->setEnabled(TicketChatBloc::canReply(ticket));
    connect(m_chatButton, &QToolButton::clicked, this, &TicketChatScreen::openSheet);

    m_sheet = new TicketReplySheet(this);
    // The text comes from the signal. The sheet keeps its own copy until showReply clears it on
    // Sent.
    connect(m_sheet, &TicketReplySheet::submitted, this, [this](const QString& text) {
        m_bloc->add(SendTicketReply{{}, text});
    });

    // Connected before the first render so no later change is missed. The first render shows the
    // controller's current state, since the route adds the fetch only after the page is built.
    connect(m_bloc, &TicketChatBloc::stateChanged, this, &TicketChatScreen::render);
    render();
}

TicketChatScreen::~TicketChatScreen() {
    // The destructor body runs before QObject deletes the children, so the controller is still
    // alive when it is closed.
    m_bloc->close();
}

bool TicketChatScreen::isSupport(const QString& senderName) {
    // Case-insensitive match against one fixed sender name. Any other name counts as a user.
    return senderName.toLower() == QLatin1String("vellomark");
}

void TicketChatScreen::render() {
    const TicketChatState& state = m_bloc->state();
    // The sheet hears only about changes of the reply phase. Otherwise a later state change that
    // still carries Sent would clear and hide a sheet the user had reopened, and one carrying
    // Failed would show the error again.
    if (state.reply != m_shownReply) {
        m_shownReply = state.reply;
        m_sheet->showReply(state.reply);
    }
    // The reply phase is handled before this check so the sheet reacts even while the conversation
    // reloads.
    if (state.loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    // Takes items from index 0 until the layout is empty, deleting each card and its layout item.
    // The list is then rebuilt in full, in the order of state.messages.
    while (QLayoutItem* item = m_messages->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const TicketMessage& message : state.messages)
        m_messages->addWidget(messageCard(message, m_messagesArea));
    m_body->setCurrentIndex(1);
}

void TicketChatScreen::openSheet() {
    // Applies the same rule that enables the button, so a ticket that fails it never opens the
    // sheet.
    if (!TicketChatBloc::canReply(m_bloc->ticket()))
        return;
    // Positioned before showing so the sheet appears at the bottom at its hinted height.
    placeSheet();
    m_sheet->open();
}

void TicketChatScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the button 24 pixels from the lower-right corner. On an 800x600 page it moves to
    // (800-56-24, 600-56-24) = (720, 520).
    m_chatButton->move(width() - kChatButtonSize - kChatButtonMargin, height() - kChatButtonSize - kChatButtonMargin);
    // Raised so the button stays above the scroll area, which the layout may restack.
    m_chatButton->raise();
    placeSheet();
}

void TicketChatScreen::placeSheet() {
    const int sheetHeight = m_sheet->sizeHint().height();
    // Spans the full width at its hinted height, aligned to the bottom. On a page 600 high with a
    // hint of 180, it covers y 420 to 600.
    m_sheet->setGeometry(0, height() - sheetHeight, width(), sheetHeight);
    m_sheet->raise();
}
