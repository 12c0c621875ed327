#pragma once

#include <QPointer>
#include <QString>
#include <QToolButton>

class NotificationsPoller;
class QLabel;
class QMenu;

// The notification bell: a badge with the number of held ticket notifications and a menu listing them;
// an entry opens the ticket list.
class NotificationsWidget : public QToolButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationsWidget)
public:
    explicit NotificationsWidget(QWidget* parent = nullptr);

    NotificationsPoller* poller() const { return m_poller; }
    // The badge's text for a count: none for 0, "99+" from 101 on.
    static QString badgeText(int count);
    // The menu while it is open.
    QMenu* openMenu() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();
    void showMenu();
    void placeBadge();

    NotificationsPoller* m_poller;
    QLabel* m_badge;
    QPointer<QMenu> m_menu;
};
