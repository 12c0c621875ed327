/*
 * Builds the bell button, which owns a NotificationsPoller and a badge label and redraws the badge
 * whenever the poller emits changed. A click builds a fresh menu from the poller's held list. Each
 * entry is a widget inside a QWidgetAction, and triggering one closes the menu and pushes the
 * ticket screen route. The menu is held through a QPointer, so a deleted menu reads as null.
 */
#include "Utils/app_bar/notifications_widget.h"

#include "Models/notifications_model.h"
#include "Utils/app_bar/home_images.h"
#include "Utils/app_bar/notifications_poller.h"
#include "Utils/app_colors.h"
#include "Utils/app_style.h"
#include "Utils/context_extension.h"
#include "Utils/kit_icons.h"

#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

constexpr int kBellSize = 44;
constexpr int kBadgeSize = 20;
constexpr int kSmallCountInset = 5;
constexpr int kMenuMinWidth = 300;
constexpr int kMenuMaxHeight = 500;
constexpr int kMostShown = 100;

// Word wrap lets long notification text grow an entry downward instead of widening the menu.
QLabel* plain(const QString& text, const QString& objectName, int pixelSize, Qt::Alignment alignment, QWidget* parent) {
    QLabel* label = AppStyle::label(text, objectName, parent);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setFont(AppStyle::font(pixelSize));
    return label;
}

} // namespace

NotificationsWidget::NotificationsWidget(QWidget* parent)
    : QToolButton(parent)
    , m_poller(new NotificationsPoller(this))
    , m_badge(new QLabel(this)) {
    setObjectName(QStringLiteral("notificationsBell"));
    setToolTip(QStringLiteral("Notifications"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kBellSize, kBellSize);
    setIconSize(QSize(28, 28));
    setIcon(KitIcons::tinted(HomeImages::bell, AppColors::primaryColor, QSize(28, 28)));

    m_badge->setObjectName(QStringLiteral("notificationBadge"));
    m_badge->setTextFormat(Qt::PlainText);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFixedSize(kBadgeSize, kBadgeSize);
    // Clicks on the badge fall through to the bell underneath, so the badge does not block the
    // button.
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(m_poller, &NotificationsPoller::changed, this, &NotificationsWidget::redraw);
    connect(this, &QToolButton::clicked, this, &NotificationsWidget::showMenu);
    // The first draw uses the empty list, which hides the badge until a poll brings something.
    redraw();
    // The poll lives with the bell: its first tick is one period after the bell first appears.
    m_poller->start();
}

QString NotificationsWidget::badgeText(int count) {
    if (count <= 0)
        return {};
    return count > kMostShown ? QStringLiteral("99+") : QString::number(count);
}

QMenu* NotificationsWidget::openMenu() const {
    return m_menu && m_menu->isVisible() ? m_menu.data() : nullptr;
}

void NotificationsWidget::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    // The badge's x depends on the button's width, so the badge is moved again after each resize.
    placeBadge();
}

void NotificationsWidget::redraw() {
    const int count = m_poller->count();
    m_badge->setText(badgeText(count));
    // The smaller face fits the three characters of 99+ into the 20-pixel badge.
    m_badge->setFont(AppStyle::font(count > kMostShown ? 8 : 12));
    m_badge->setVisible(count > 0);
    placeBadge();
}

void NotificationsWidget::placeBadge() {
    // With the 44-wide bell and the 20-wide badge, a single-digit count sits at x = 44 - 20 - 5 =
    // 19, and larger counts at 24.
    const int inset = m_poller->count() < 10 ? kSmallCountInset : 0;
    m_badge->move(width() - kBadgeSize - inset, 0);
    m_badge->raise();
}

void NotificationsWidget::showMenu() {
    const QList<NotificationsModel>& notifications = m_poller->notifications();
    if (notifications.isEmpty())
        return;
    // The menu is rebuilt on each click so it reflects the current list; the old one is only
    // scheduled for deletion.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("notificationsMenu"));
    m_menu->setMinimumWidth(kMenuMinWidth);
    m_menu->setMaximumHeight(kMenuMaxHeight);
    for (qsizetype i = 0; i < notifications.size(); ++i) {
        const NotificationsModel& notification = notifications.at(i);
        auto* entry = new QWidget;
        entry->setObjectName(QStringLiteral("notificationEntry"));
        // Odd entries are shaded by the sheet.
        entry->setAttribute(Qt::WA_StyledBackground);
        // Entry 0 is even, so the second, fourth and later even-numbered entries get the odd
        // shading.
        entry->setProperty("odd", i % 2 == 1);
        auto* layout = new QVBoxLayout(entry);
        layout->setContentsMargins(12, 6, 12, 6);
        layout->setSpacing(2);
        layout->addWidget(plain(notification.notifyTxt, QStringLiteral("notificationTextLabel"), 14,
                                Qt::AlignLeft | Qt::AlignVCenter, entry));
        layout->addWidget(plain(notification.sendername + QLatin1Char(' ') + notification.posteddate,
                                QStringLiteral("notificationSenderLabel"), 11, Qt::AlignRight | Qt::AlignVCenter,
                                entry));
        auto* action = new QWidgetAction(m_menu);
        action->setObjectName(QStringLiteral("notificationAction"));
        action->setDefaultWidget(entry);
        action->setText(notification.notifyTxt);
        m_menu->addAction(action);
        // Every entry runs the same handler, which closes the menu and pushes /tickets_screen
        // whichever entry was chosen.
        connect(action, &QAction::triggered, this, [this] {
            if (m_menu)
                m_menu->close();
            ContextExtension::navigationPush(this, QStringLiteral("/tickets_screen"));
        });
    }
    // Opens just below the bell, aligned with its left edge.
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}
