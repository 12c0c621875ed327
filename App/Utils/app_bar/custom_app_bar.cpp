/*
 * Builds the home screen's top bar and keeps it in step with the connection checker and the
 * provider profile in the session data. The constructor lays out the logo, offline marker and
 * bell, plus an account control that joins a name label and an avatar with a status dot.
 * refreshProfile reruns on each details state change and loads the avatar asynchronously, dropping
 * answers for an address no longer current. A click on the account control builds a fresh menu.
 * Its actions pass a value string to chooseAccountEntry, which navigates or starts the passcode or
 * logout coroutine.
 */
#include "Utils/app_bar/custom_app_bar.h"

#include "Bloc/theme/details_bloc.h"
#include "Services/dio_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Services/url_genrator.h"
#include "Utils/app_bar/account_actions.h"
#include "Utils/app_bar/app_bar_bloc.h"
#include "Utils/app_bar/home_images.h"
#include "Utils/app_bar/my_blinking_button.h"
#include "Utils/app_bar/notifications_widget.h"
#include "Utils/app_colors.h"
#include "Utils/app_style.h"
#include "Utils/context_extension.h"
#include "Utils/kit_icons.h"
#include "Utils/network_connection_checker.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QMouseEvent>

namespace {

// Avatar diameter in pixels.
constexpr int kAvatarSize = 44;
constexpr int kDotSize = 12;
// Vertical distance from the account control's top-left corner to the menu's.
constexpr int kMenuOffset = 56;

// The provider's name and avatar as one control; a click opens the account menu.
class AccountButton : public QFrame {
public:
    AccountButton(std::function<void()> onClick, QWidget* parent)
        : QFrame(parent)
        , m_onClick(std::move(onClick)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Only a left press arms a click.
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A click needs a release inside the control after an armed press, so releasing outside it
        // cancels.
        const bool click = m_pressed && rect().contains(event->position().toPoint());
        m_pressed = false;
        event->accept();
        if (click && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
    bool m_pressed = false;
};

struct AccountEntry {
    const char* label;
    const char* value;
    // A reference, so an entry must not outlive the icon string it names; the table in
    // showAccountMenu lives only within that call.
    const QString& icon;
    const char* objectName;
};

// A round picture of the given diameter.
QPixmap circular(const QPixmap& source, int diameter) {
    // The result is always a transparent square of the given diameter; a null source returns it
    // empty.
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
    // KeepAspectRatioByExpanding fills the circle, and because the picture is drawn at the origin,
    // the excess on the right or bottom is cut off. For example, a 100×50 picture becomes 88×44
    // and its left half shows.
    painter.drawPixmap(0, 0,
                       source.scaled(diameter, diameter, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    return out;
}

QPixmap defaultAvatar() {
    return circular(QIcon(HomeImages::accountIcon).pixmap(kAvatarSize, kAvatarSize), kAvatarSize);
}

} // namespace

CustomAppBar::CustomAppBar(QWidget* parent)
    : QWidget(parent)
    , m_session(getIt<LocalDatas>())
    , m_dio(getIt<DioServices>())
    , m_bloc(new AppBarBloc(this)) {
    setObjectName(QStringLiteral("customAppBar"));
    // Fills the bar with the palette's Base colour.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("appBarLogo"));
    m_logo->setPixmap(QIcon(HomeImages::appBarLogo).pixmap(160, 40));

    m_offlineMarker = new MyBlinkingButton(QStringLiteral("You are offline!"), Qt::red, this);
    m_offlineMarker->setObjectName(QStringLiteral("offlineMarker"));
    m_offlineMarker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_bell = new NotificationsWidget(this);

    m_accountButton = new AccountButton([this] { showAccountMenu(); }, this);
    m_accountButton->setObjectName(QStringLiteral("accountButton"));
    m_accountButton->setToolTip(QStringLiteral("Profile"));
    m_accountButton->setCursor(Qt::PointingHandCursor);
    m_nameLabel = new QLabel(m_accountButton);
    m_nameLabel->setObjectName(QStringLiteral("providerNameLabel"));
    // Plain text, so a provider name is never read as markup.
    m_nameLabel->setTextFormat(Qt::PlainText);
    QFont nameFont = LocalDatas::deviceFontStyle();
    nameFont.setPixelSize(22);
    m_nameLabel->setFont(nameFont);
    // The children ignore the mouse, so presses land on the account control itself.
    m_nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* avatarBox = new QWidget(m_accountButton);
    avatarBox->setFixedSize(kAvatarSize, kAvatarSize);
    avatarBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_avatar = new QLabel(avatarBox);
    m_avatar->setObjectName(QStringLiteral("avatarLabel"));
    m_avatar->setFixedSize(kAvatarSize, kAvatarSize);
    m_statusDot = new QLabel(avatarBox);
    m_statusDot->setObjectName(QStringLiteral("statusDot"));
    m_statusDot->setFixedSize(kDotSize, kDotSize);
    // Puts the dot in the avatar's bottom-right corner: 44 − 12 = 32 on each axis.
    m_statusDot->move(kAvatarSize - kDotSize, kAvatarSize - kDotSize);
    auto* accountLayout = new QHBoxLayout(m_accountButton);
    accountLayout->setContentsMargins(8, 4, 8, 4);
    accountLayout->setSpacing(10);
    accountLayout->addWidget(m_nameLabel);
    accountLayout->addWidget(avatarBox);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(12);
    layout->addWidget(m_logo);
    layout->addStretch(1);
    layout->addWidget(m_offlineMarker, 0, Qt::AlignVCenter);
    layout->addWidget(m_bell, 0, Qt::AlignVCenter);
    layout->addWidget(m_accountButton, 0, Qt::AlignVCenter);

    // The checker keeps no last value: until its next probe the bar shows the connection as lost.
    setOnline(false);
    connect(&getIt<NetworkConnectionChecker>(), &NetworkConnectionChecker::stream, this, &CustomAppBar::setOnline);
    connect(&getIt<DetailsBloc>(), &DetailsBloc::stateChanged, this, &CustomAppBar::refreshProfile);
    // Fills the name and avatar from any profile already stored.
    refreshProfile();
    // Before the first resize, the parent window's width decides the height. Without a parent,
    // 1366 is assumed, which gives 80.
    setFixedHeight(preferredHeight(parent ? parent->window()->width() : 1366));
}

CustomAppBar::~CustomAppBar() {
    // Runs before Qt deletes the child objects, so the bloc is closed while it still exists.
    m_bloc->close();
}

QMenu* CustomAppBar::openAccountMenu() const {
    // Null when no menu was made, after it was deleted, or while it is hidden.
    return m_accountMenu && m_accountMenu->isVisible() ? m_accountMenu.data() : nullptr;
}

void CustomAppBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The height follows the window width on every resize; for example, a window 699 wide gives
    // 56.
    setFixedHeight(preferredHeight(window()->width()));
}

void CustomAppBar::setOnline(bool online) {
    m_offlineMarker->setVisible(!online);
    AppStyle::setState(m_statusDot, "online", online);
}

void CustomAppBar::refreshProfile() {
    const std::optional<UserInfo>& profile = m_session.userInfo;
    // A missing profile or name gives an empty label.
    m_nameLabel->setText(profile ? profile->provider_name.value_or(QString()) : QString());
    // The name is drawn by a child label; without one the control is read by its tooltip.
    m_accountButton->setAccessibleName(m_nameLabel->text().isEmpty() ? m_accountButton->toolTip()
                                                                     : m_nameLabel->text());
    // An empty image path counts as no image.
    const std::optional<QString> address = profile && profile->profileImagePath && !profile->profileImagePath->isEmpty()
                                               ? profile->profileImagePath
                                               : std::nullopt;
    // The same address with a picture already shown needs no reload. The first call always passes,
    // because the avatar starts without a pixmap.
    if (address == m_avatarAddress && !m_avatar->pixmap().isNull())
        return;
    m_avatarAddress = address;
    // The default avatar shows at once and stays if the load is refused or fails.
    m_avatar->setPixmap(defaultAvatar());
    if (address) {
        // Started without waiting; a later refresh with another address makes its answer be
        // ignored.
        auto task = loadAvatar(*address);
        Q_UNUSED(task);
    }
}

QCoro::Task<> CustomAppBar::loadAvatar(QString address) {
    const QUrl url(address);
    // An address from the server: https only (http only where the server itself is), and never with the token.
    if (!URLGenrator::isFetchable(url))
        co_return;
    QPointer self(this);
    const ApiResult<HttpAnswer> answer = co_await m_dio.getMethod(url);
    // The bar may be gone, the request may have failed, or the profile may name another picture by
    // now; any of these drops the answer.
    if (!self || !answer || m_avatarAddress != address)
        co_return;
    QPixmap picture;
    // A body that is not a readable image leaves the default avatar.
    if (picture.loadFromData(answer->body))
        m_avatar->setPixmap(circular(picture, kAvatarSize));
}

void CustomAppBar::showAccountMenu() {
    // A new menu is made on every click; the previous one is deleted once control returns to the
    // event loop.
    if (m_accountMenu)
        m_accountMenu->deleteLater();
    m_accountMenu = new QMenu(this);
    m_accountMenu->setObjectName(QStringLiteral("accountMenu"));
    const AccountEntry entries[] = {
        {"Profile", "profile", HomeImages::person, "profileAction"},
        {"Tickets", "tickets", HomeImages::ticket, "ticketsAction"},
        {"Feedback", "feedback", HomeImages::feedback, "feedbackAction"},
        {"Change Passcode", "change_passcode", HomeImages::key, "changePasscodeAction"},
        {"Logout", "logout", HomeImages::logout, "logoutAction"},
    };
    for (const AccountEntry& entry : entries) {
        QAction* action = m_accountMenu->addAction(KitIcons::tinted(entry.icon, AppColors::primaryColor),
                                                   QString::fromLatin1(entry.label));
        action->setObjectName(QString::fromLatin1(entry.objectName));
        const QString value = QString::fromLatin1(entry.value);
        action->setData(value);
        connect(action, &QAction::triggered, this, [this, value] { chooseAccountEntry(value); });
    }
    // Pops up 56 pixels below the account control's top-left corner, in screen coordinates.
    m_accountMenu->popup(m_accountButton->mapToGlobal(QPoint(0, kMenuOffset)));
}

void CustomAppBar::chooseAccountEntry(const QString& value) {
    // A value that matches no entry does nothing.
    if (value == QLatin1String("profile")) {
        ContextExtension::navigationPush(this, QStringLiteral("/settings_screen"));
    } else if (value == QLatin1String("tickets")) {
        ContextExtension::navigationPush(this, QStringLiteral("/tickets_screen"));
    } else if (value == QLatin1String("feedback")) {
        ContextExtension::navigationPush(this, QStringLiteral("/feedback_screen"));
    } else if (value == QLatin1String("change_passcode")) {
        // Not awaited; the menu's handler returns while the lock screen is shown.
        auto task = changePasscode(this);
        Q_UNUSED(task);
    } else if (value == QLatin1String("logout")) {
        // Keeps the stored passcode, the default, and does not wait for the logout's result.
        auto task = AccountActions::logOut(this);
        Q_UNUSED(task);
    }
}

QCoro::Task<> CustomAppBar::changePasscode(QWidget* context) {
    co_await AccountActions::changePasscode(context);
}
