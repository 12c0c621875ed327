/*
 * Builds the pieces the support pages share: a top bar with back navigation and an optional "+"
 * action, a frame that turns clicks and Enter or Space into a callback, the text rule for replies
 * and feedback, a centred loader, a styled label helper, and a dialog for a ticket's attachment.
 * The attachment dialog starts a coroutine that downloads the picture through the API services. It
 * fills the label only if that label still exists when the download completes.
 */
#include "Views/tickets/support_widgets.h"

#include "Services/api_services.h"
#include "Services/service_registry.h"
#include "Utils/app_style.h"
#include "Utils/context_extension.h"
#include "Utils/loader_spinner.h"
#include "Utils/screen_units.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kLoaderSize = 72;
// Percent passed to ScreenUnits::h for the attachment area, before the further 0.85 factor in
// showTicketAttachment.
constexpr double kAttachmentHeightPercent = 80;
// supportTextValidator's message spells out this number as literal text, so the two change
// together.
constexpr int kMinimumLength = 3;

// The tooltip is also set as the accessible name, giving screen readers a word for the short
// button text.
QToolButton* barButton(const QString& text, const QString& objectName, const QString& toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AppStyle::font(22, QFont::Medium));
    return button;
}

// The label is held through QPointer and the URL by value because the coroutine resumes after the
// await, when the dialog may be gone. A null pointer on resume ends the task without touching any
// widget. A failed download (empty optional) and bytes that do not decode as an image both show
// the same message.
QCoro::Task<> loadAttachment(QPointer<QLabel> picture, QUrl url) {
    const std::optional<QByteArray> bytes = co_await getIt<ApiServices>().getTicketAttachment(url);
    if (!picture)
        co_return;
    QPixmap pixmap;
    if (!bytes || !pixmap.loadFromData(*bytes)) {
        picture->setText(QStringLiteral("The picture could not be loaded."));
        co_return;
    }
    // Scales to the label's fixed size, keeping the aspect ratio. For example, a 2000x1000 image
    // in a 900x600 label becomes 900x450.
    picture->setPixmap(pixmap.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Set only on success; a failure leaves the property unset.
    picture->setProperty("loaded", true);
}

} // namespace

SupportPageBar::SupportPageBar(const QString& title, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("supportPageBar"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    QToolButton* back = barButton(QStringLiteral("\u2190"), QStringLiteral("backButton"), QStringLiteral("Back"), this);
    // Pops the navigator relative to this bar, which takes the user out of the page that contains
    // it.
    connect(back, &QToolButton::clicked, this, [this] { ContextExtension::navigatorPop(this); });
    row->addWidget(back);
    m_title = supportLabel(title, QStringLiteral("pageTitleLabel"), 20, true, this);
    row->addWidget(m_title);
    row->addStretch(1);
}

QToolButton* SupportPageBar::addAction(const QString& objectName, const QString& toolTip,
                                       std::function<void()> onClick) {
    QToolButton* button = barButton(QStringLiteral("+"), objectName, toolTip, this);
    AppStyle::setRole(button, QStringLiteral("headerAction"));
    // The callback is moved into the lambda, so the connection owns its own copy for as long as
    // the button lives.
    connect(button, &QToolButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    // Appended after the stretch the constructor added, so the action sits at the right end of the
    // row.
    layout()->addWidget(button);
    return button;
}

ClickableFrame::ClickableFrame(std::function<void()> onClick, QWidget* parent)
    : QFrame(parent)
    , m_onClick(std::move(onClick)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_StyledBackground);
}

void ClickableFrame::mousePressEvent(QMouseEvent* event) {
    // Only a left press arms the click. A press on a child button is taken by that child and never
    // reaches this frame.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickableFrame::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press and a left release, with the release inside the frame. Dragging
    // out before letting go cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    // The callback runs last, after the state is reset and the event accepted, so nothing here
    // touches the frame once it returns.
    if (click && m_onClick)
        m_onClick();
}

void ClickableFrame::keyPressEvent(QKeyEvent* event) {
    // Return, Enter and Space fire the callback. Other keys go to QFrame so the usual key handling
    // keeps working.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        m_onClick) {
        m_onClick();
        return;
    }
    QFrame::keyPressEvent(event);
}

std::optional<QString> supportTextValidator(const QString& text) {
    // Empty text is checked first so it gets its own message. For example, "ab" fails the length
    // rule with size 2 < 3, and "abc" passes.
    if (text.isEmpty())
        return QStringLiteral("The field cannot be empty.");
    if (text.size() < kMinimumLength)
        return QStringLiteral("Input must be at least 3 characters long");
    return std::nullopt;
}

QWidget* supportLoader(const QString& objectName, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(objectName);
    auto* column = new QVBoxLayout(box);
    column->addWidget(new LoaderSpinner(kLoaderSize, box), 0, Qt::AlignCenter);
    return box;
}

QLabel* supportLabel(const QString& text, const QString& objectName, int pixelSize, bool bold, QWidget* parent) {
    QLabel* label = AppStyle::label(text, objectName, parent);
    label->setFont(AppStyle::font(pixelSize, bold ? QFont::Bold : QFont::Normal));
    return label;
}

void showTicketAttachment(QWidget* context, const QString& base, const QString& attachmentPath) {
    // Created without a parent and handed to showContentDialog below.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ticketAttachmentView"));
    auto* column = new QVBoxLayout(content);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    QToolButton* close =
        barButton(QStringLiteral("\u2715"), QStringLiteral("attachmentCloseButton"), QStringLiteral("Close"), content);
    top->addWidget(close);
    column->addLayout(top);
    auto* picture = new QLabel(content);
    picture->setObjectName(QStringLiteral("attachmentPictureLabel"));
    picture->setTextFormat(Qt::PlainText);
    picture->setAlignment(Qt::AlignCenter);
    // ScreenUnits::w(100) is scaled by 0.9 and ScreenUnits::h(80) by 0.85. If those return 1000
    // and 640, the label is 900 by qRound(544.0) = 544.
    picture->setFixedSize(qRound(ScreenUnits::w(100) * 0.9), qRound(ScreenUnits::h(kAttachmentHeightPercent) * 0.85));
    column->addWidget(picture, 1);
    const DialogHandle handle = ContextExtension::showContentDialog(context, content);
    // The handle is copied into the lambda. Using content as the connection context ends the
    // connection when the content widget is destroyed.
    QObject::connect(close, &QToolButton::clicked, content, [handle] { handle.close(); });
    // Calling the coroutine starts it and the task object is dropped, which is why loadAttachment
    // guards the label with QPointer.
    auto task = loadAttachment(picture, ApiServices::ticketAttachmentUrl(base, attachmentPath));
    Q_UNUSED(task);
}
