/*
 * Shows a fixed-size chat panel driven by a `ChatDataBloc` that it creates and closes. A stacked
 * widget switches between loading, "No chats available", connection-failed and loaded pages, as
 * `render` maps each bloc state, and `render` runs again on every `stateChanged`. The loaded page
 * holds a gradient header with the scribe's round avatar, name and close button, then the message
 * list, a "Disconnected" notice and the input row. Sending posts `SendMessage` to the bloc, and
 * the field is cleared only when the bloc reports the message handed over. The avatar shows the
 * account icon first and is replaced by a picture downloaded in the background; answers for an
 * address that is no longer the target are dropped.
 */
#include "Views/pc_chat/chat_container.h"

#include "Bloc/home_screen_pc/chat_open_bloc.h"
#include "Bloc/pc_chat/chat_data_bloc.h"
#include "Services/build_config.h"
#include "Services/dio_services.h"
#include "Services/service_registry.h"
#include "Services/url_genrator.h"
#include "Utils/app_bar/home_images.h"
#include "Utils/app_colors.h"
#include "Utils/app_designs.h"
#include "Utils/app_style.h"
#include "Utils/kit_icons.h"
#include "Utils/loader_spinner.h"
#include "Views/pc_chat/chat_message_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The avatar's square size; pictures are cropped to a circle of this diameter.
constexpr int kAvatarDiameter = 36;
constexpr int kCorner = 8;

// The header band on the app gradient with its top corners rounded.
class ChatHeader : public QWidget {
public:
    explicit ChatHeader(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("chatHeader"));
    }

protected:
    // The outline starts at the bottom-left, rises to the first corner and curves through the
    // top-left point as its control. It then crosses, curves at the top-right and drops to the
    // bottom, so only the top corners are rounded. The gradient runs from left to right.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().topRight());
        gradient.setStops(AppColors::gradient());
        QPainterPath path;
        const QRectF r = rect();
        path.moveTo(r.left(), r.bottom());
        path.lineTo(r.left(), r.top() + kCorner);
        path.quadTo(r.topLeft(), QPointF(r.left() + kCorner, r.top()));
        path.lineTo(r.right() - kCorner, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + kCorner));
        path.lineTo(r.bottomRight());
        path.closeSubpath();
        painter.fillPath(path, gradient);
    }
};

// Always returns a transparent `diameter` square; a null source leaves it empty. Scaling by
// expanding covers the square, and drawing at 0,0 keeps the top-left part. For example, 72×48
// becomes 54×36, and its right 18 px are clipped.
QPixmap circular(const QPixmap& source, int diameter) {
    QPixmap out(diameter, diameter);
    out.fill(Qt::transparent);
    if (source.isNull())
        return out;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(0, 0, diameter, diameter);
    painter.setClipPath(clip);
    painter.drawPixmap(0, 0,
                       source.scaled(diameter, diameter, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    return out;
}

QLabel* centredText(const QString& objectName, int pixelSize, QWidget* parent) {
    QLabel* label = AppStyle::label(QString(), objectName, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(AppStyle::font(pixelSize));
    return label;
}

} // namespace

// The bloc is a child of the panel, so it lives exactly as long as the panel.
ChatContainer::ChatContainer(ChatOpenBloc* open, QWidget* parent)
    : QFrame(parent)
    , m_open(open)
    , m_bloc(new ChatDataBloc(this)) {
    setObjectName(QStringLiteral("chatContainer"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("chatPages"));

    m_loadingPage = new QWidget(m_pages);
    m_loadingPage->setObjectName(QStringLiteral("chatLoadingPage"));
    auto* loadingLayout = new QVBoxLayout(m_loadingPage);
    auto* spinner = new LoaderSpinner(50, m_loadingPage);
    spinner->setObjectName(QStringLiteral("chatLoader"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);

    // The two message labels are pages of their own in the stack, not parts of another page.
    m_errorLabel = centredText(QStringLiteral("chatErrorLabel"), 20, m_pages);
    m_errorLabel->setText(QStringLiteral("No chats available"));
    m_failedLabel = centredText(QStringLiteral("chatFailedLabel"), 16, m_pages);
    AppStyle::setRole(m_failedLabel, QStringLiteral("fieldError"));

    m_loadedPage = new QWidget(m_pages);
    m_loadedPage->setObjectName(QStringLiteral("chatLoadedPage"));
    auto* header = new ChatHeader(m_loadedPage);
    m_avatar = new QLabel(header);
    m_avatar->setObjectName(QStringLiteral("chatAvatarLabel"));
    m_avatar->setFixedSize(kAvatarDiameter, kAvatarDiameter);
    m_nameLabel = AppStyle::label(QString(), QStringLiteral("chatScribeNameLabel"), header, QStringLiteral("onFill"));
    m_nameLabel->setFont(AppStyle::font(18, QFont::Bold));
    m_closeButton = new QToolButton(header);
    m_closeButton->setObjectName(QStringLiteral("chatCloseButton"));
    AppStyle::setRole(m_closeButton, QStringLiteral("onFill"));
    m_closeButton->setIcon(KitIcons::tinted(HomeImages::clear, Qt::white, {20, 20}));
    m_closeButton->setIconSize({20, 20});
    m_closeButton->setToolTip(QStringLiteral("Close the chat"));
    m_closeButton->setAccessibleName(m_closeButton->toolTip());
    m_closeButton->setCursor(Qt::PointingHandCursor);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 8, 6, 8);
    headerLayout->addWidget(m_avatar);
    headerLayout->addWidget(m_nameLabel, 1);
    headerLayout->addWidget(m_closeButton);

    m_list = new ChatMessageList(m_loadedPage);

    m_statusLabel = AppStyle::label(QStringLiteral("Disconnected"), QStringLiteral("chatStatusLabel"), m_loadedPage,
                                    QStringLiteral("fieldError"));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->hide();

    m_field = new QLineEdit(m_loadedPage);
    m_field->setObjectName(QStringLiteral("chatMessageField"));
    AppDesigns::inputDec(m_field, QStringLiteral("Type your message..."));
    m_field->setPlaceholderText(QStringLiteral("Type your message..."));
    m_field->setAccessibleName(QStringLiteral("Message"));
    m_sendButton = new QToolButton(m_loadedPage);
    m_sendButton->setObjectName(QStringLiteral("chatSendButton"));
    m_sendButton->setIcon(KitIcons::tinted(HomeImages::send, Qt::white, {20, 20}));
    m_sendButton->setToolTip(QStringLiteral("Send"));
    m_sendButton->setAccessibleName(m_sendButton->toolTip());
    m_sendButton->setCursor(Qt::PointingHandCursor);
    m_sendButton->setFixedSize(40, 40);
    auto* inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(8, 4, 8, 8);
    inputRow->addWidget(m_field, 1);
    inputRow->addWidget(m_sendButton);

    auto* loadedLayout = new QVBoxLayout(m_loadedPage);
    loadedLayout->setContentsMargins(0, 0, 0, 0);
    loadedLayout->setSpacing(0);
    loadedLayout->addWidget(header);
    loadedLayout->addWidget(m_list, 1);
    loadedLayout->addWidget(m_statusLabel);
    loadedLayout->addLayout(inputRow);

    m_pages->addWidget(m_loadingPage);
    m_pages->addWidget(m_errorLabel);
    m_pages->addWidget(m_failedLabel);
    // `render` picks pages by widget, so the order of insertion only sets which page shows first.
    m_pages->addWidget(m_loadedPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        if (m_open)
            m_open->add(OpenChat{false});
    });
    connect(m_sendButton, &QToolButton::clicked, this, &ChatContainer::submit);
    connect(m_field, &QLineEdit::returnPressed, this, &ChatContainer::submit);
    // The field is cleared on the bloc's signal, so text that was never handed over stays in the
    // field.
    connect(m_bloc, &ChatDataBloc::messageHandedOver, m_field, &QLineEdit::clear);

    connect(m_bloc, &ChatDataBloc::stateChanged, this, &ChatContainer::render);
    // Shows the page for the bloc's initial state before the first fetch is posted.
    render();
    m_bloc->add(chat::FecthConversations{});
}

ChatContainer::~ChatContainer() {
    m_bloc->close();
}

// Each loaded render updates the name, avatar, notice and send button, then gives focus back to
// the field.
void ChatContainer::render() {
    const ChatDataState& state = m_bloc->state();
    if (std::holds_alternative<ChatDataLoading>(state)) {
        m_pages->setCurrentWidget(m_loadingPage);
    } else if (std::holds_alternative<ChatDataError>(state)) {
        m_pages->setCurrentWidget(m_errorLabel);
    } else if (const auto* failed = std::get_if<ChatDataConnectFailed>(&state)) {
        m_failedLabel->setText(failed->message);
        m_pages->setCurrentWidget(m_failedLabel);
    } else if (const auto* loaded = std::get_if<ChatDataLoaded>(&state)) {
        m_nameLabel->setText(loaded->scribe.scribeName);
        const QString scribeId = QString::number(loaded->scribe.scribeUserId);
        // A change of connection keeps the rows; the first loaded state builds them from the controller.
        if (m_shownScribeId != scribeId) {
            m_shownScribeId = scribeId;
            // Rebinds the list only when the scribe id changes, so repeated loaded states keep the
            // rows.
            m_list->messageModel()->follow(m_bloc, scribeId);
        }
        showPicture(loaded->scribe.profileUrl);
        m_statusLabel->setVisible(!loaded->connected);
        m_sendButton->setEnabled(loaded->connected);
        m_pages->setCurrentWidget(m_loadedPage);
        m_field->setFocus(Qt::OtherFocusReason);
    }
}

void ChatContainer::submit() {
    const auto* loaded = std::get_if<ChatDataLoaded>(&m_bloc->state());
    // Any character counts, blanks too; after a close nothing leaves and the text stays.
    if (!loaded || !loaded->connected || m_field->text().isEmpty())
        return;
    m_bloc->add(chat::SendMessage{m_field->text(), QString::number(loaded->scribe.scribeUserId)});
}

// `m_pictureShown` makes the first call with no address go through, even though `m_pictureAddress`
// already equals `nullopt` before any call.
void ChatContainer::showPicture(const std::optional<QString>& address) {
    if (m_pictureShown && address == m_pictureAddress)
        return;
    m_pictureShown = true;
    m_pictureAddress = address;
    // The account icon is shown at once, so the avatar is never blank while a download runs.
    m_avatar->setPixmap(
        circular(QIcon(HomeImages::accountIcon).pixmap(kAvatarDiameter, kAvatarDiameter), kAvatarDiameter));
    m_avatar->setProperty("picture", address ? QStringLiteral("scribe") : QStringLiteral("default"));
    if (address) {
        m_pictureTarget = *address;
    } else {
        // Our own picture stands in until the server's default one has arrived.
        QUrl server = BuildConfig::current().apiBaseUrl;
        server.setPath(kDefaultPicturePath);
        server.setQuery(QString());
        m_pictureTarget = server.toString();
    }
    auto task = loadPicture(m_pictureTarget);
    Q_UNUSED(task);
}

// Takes the address by value, so it outlives the suspension. Comparing it with `m_pictureTarget`
// drops an answer for an address replaced during the download.
QCoro::Task<> ChatContainer::loadPicture(QString address) {
    const QUrl url(address);
    // An address from the server: https only (http only where the server itself is), and never with the token.
    if (!URLGenrator::isFetchable(url))
        co_return;
    QPointer self(this);
    const ApiResult<HttpAnswer> answer = co_await getIt<DioServices>().getMethod(url);
    if (!self || !answer || address != m_pictureTarget)
        co_return;
    QPixmap picture;
    // Data that does not decode leaves the placeholder in place.
    if (picture.loadFromData(answer->body))
        m_avatar->setPixmap(circular(picture, kAvatarDiameter));
}
