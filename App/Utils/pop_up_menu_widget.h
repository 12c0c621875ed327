#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QMargins>
#include <QString>
#include <QToolButton>

#include <functional>

class QMenu;

// One entry of the card menu; its value is its label in lower case.
struct PopUpMenuItem {
    QString value;
    QString label;
    QIcon icon;
    QColor color;
};

// The three-dot menu of the appointment cards.
class PopUpMenuWidget : public QToolButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PopUpMenuWidget)
public:
    PopUpMenuWidget(std::function<void(const QString& value)> onSelected, QList<PopUpMenuItem> items,
                    QMargins padding = {}, QWidget* parent = nullptr);

    // An item showing `icon` in `color` beside `label`, 48 px high.
    static PopUpMenuItem popupMenu(const QString& label, const QIcon& icon,
                                   const QColor& color = QColor::fromRgba(0xFF8E53FD));

    // The menu as it opens, 20 px left of and 30 px below the button; nullptr while closed.
    QMenu* openMenu() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showMenu();
    void updateIcon();

    std::function<void(const QString&)> m_onSelected;
    QList<PopUpMenuItem> m_items;
    QMenu* m_menu = nullptr;
};
