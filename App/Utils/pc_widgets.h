#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

#include <functional>

class QWidget;

// The large option tiles of the visit area.
class PcWidgets {
public:
    PcWidgets();

    // A gradient tile `width` wide and 20% of the window high: the icon, then the title over the
    // description. A tap anywhere on it runs `onTap`. Its parts are "tileIconLabel", "tileTitleLabel"
    // and "tileDescriptionLabel".
    QWidget* newDesign(const QString& description, const QIcon& icon, std::function<void()> onTap, const QString& title,
                       double width) const;

private:
    QFont m_font;
};
