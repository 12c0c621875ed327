/*
 * Keeps a floating chat button, its unread marker and, while chat is open, a ChatContainer panel
 * in the bottom right corner of the parent widget. A click asks the ChatOpenBloc to flip its
 * state. That bloc's stateChanged and the ChatListener's unreadChanged both call render, which
 * makes or removes the panel, tells the listener whether it is open and then calls place. place
 * sizes the layer to the button alone or to the button with the panel above it, and the event
 * filter runs it again on every resize of the parent.
 */
#include "Views/pc_chat/chat_layer.h"

#include "Bloc/home_screen_pc/chat_open_bloc.h"
#include "Bloc/pc_chat/chat_data_bloc.h"
#include "Services/service_registry.h"
#include "Utils/chat_listener.h"
#include "Utils/kit_icons.h"
#include "Views/pc_chat/chat_container.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kButtonSize = 56;
constexpr int kMarkerSize = 14;
constexpr int kMargin = 20;
const QString kChatIcon = QStringLiteral(":/chat/chat.svg");

} // namespace

// The parent is dereferenced to install the event filter, so it must not be null; the closing
// render sets the first size and marker state.
ChatLayer::ChatLayer(ChatOpenBloc* open, QWidget* parent)
    : QWidget(parent)
    , m_open(open)
    , m_listener(getIt<ChatListener>()) {
    setObjectName(QStringLiteral("chatLayer"));
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("chatButton"));
    m_button->setFixedSize(kButtonSize, kButtonSize);
    m_button->setIcon(KitIcons::tinted(kChatIcon, Qt::white, {26, 26}));
    m_button->setIconSize({26, 26});
    m_button->setToolTip(QStringLiteral("Chat with your scribe"));
    m_button->setAccessibleName(m_button->toolTip());
    m_button->setCursor(Qt::PointingHandCursor);
    m_marker = new QLabel(this);
    m_marker->setObjectName(QStringLiteral("chatUnreadMarker"));
    m_marker->setAccessibleName(QStringLiteral("Unread messages"));
    m_marker->setFixedSize(kMarkerSize, kMarkerSize);
    m_marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_marker->hide();

    // Sends the opposite of the current state, so each click toggles the panel.
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (m_open)
            m_open->add(OpenChat{!m_open->state()});
    });
    if (m_open)
        connect(m_open, &ChatOpenBloc::stateChanged, this, &ChatLayer::render);
    connect(&m_listener, &ChatListener::unreadChanged, this, &ChatLayer::render);
    parent->installEventFilter(this);
    render();
}

// Leaves the listener recording the panel as closed once the layer is gone.
ChatLayer::~ChatLayer() {
    m_listener.setPanelOpen(false);
}

// When inactive, the layer is hidden and render closes any panel, because render counts chat as
// open only while active.
void ChatLayer::setActive(bool active) {
    m_active = active;
    setVisible(active);
    render();
}

bool ChatLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void ChatLayer::render() {
    const bool open = m_active && m_open && m_open->state();
    if (open && !m_panel) {
        m_panel = new ChatContainer(m_open, this);
        m_panel->show();
    } else if (!open && m_panel) {
        // Later: the panel's own close button may be the sender.
        ChatContainer* panel = m_panel;
        m_panel = nullptr;
        panel->hide();
        // The controller is closed while the panel still exists; deleteLater only frees the panel
        // later, from the event loop.
        panel->bloc()->close();
        panel->deleteLater();
    }
    m_listener.setPanelOpen(open);
    // The marker shows only while the panel is closed and the listener reports unread messages.
    m_marker->setVisible(!open && m_listener.hasUnread());
    m_button->setProperty("open", open);
    place();
    if (m_active)
        raise();
}

// With a panel the layer is 370 by 546: width max(56, 350) + 20, height 56 + 20 + 450 + 20. The
// button sits at (294, 470), the marker on its top right corner at (336, 470) and the panel at (0,
// 0). Without a panel the layer is 76 by 76, with the button at (0, 0).
void ChatLayer::place() {
    const QWidget* host = parentWidget();
    if (!host)
        return;
    const int panelHeight = m_panel ? ChatContainer::kHeight + kMargin : 0;
    const int width = std::max(kButtonSize, m_panel ? ChatContainer::kWidth : 0) + kMargin;
    const int height = kButtonSize + kMargin + panelHeight;
    setGeometry(host->width() - width, host->height() - height, width, height);
    m_button->move(width - kMargin - kButtonSize, height - kMargin - kButtonSize);
    m_marker->move(m_button->x() + kButtonSize - kMarkerSize, m_button->y());
    m_marker->raise();
    if (m_panel)
        m_panel->move(width - kMargin - ChatContainer::kWidth, 0);
}
