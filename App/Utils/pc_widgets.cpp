/*
 * Builds the large option tiles of the visit area. OptionTile paints a layered soft shadow under a
 * rounded gradient box and runs its callback on a left release inside it. newDesign sets a
 * white-tinted icon beside a bold title over a wrapped description on that tile. The labels let
 * mouse events pass through, so a click anywhere reaches the tile. The tile is enlarged by
 * kShadowRoom on each side so the shadow fits inside its own rect.
 */
#include "Utils/pc_widgets.h"

#include "Services/local_datas.h"
#include "Utils/app_colors.h"
#include "Utils/app_style.h"
#include "Utils/kit_icons.h"
#include "Utils/screen_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kRadius = 8;
// The margin kept on each side of the tile for the shadow.
constexpr int kShadowRoom = 7; // offset 3 down, blur 5, spread 2

class OptionTile : public QWidget {
public:
    OptionTile(std::function<void()> onTap, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Insets the box by 7 at the sides, 4 at the top and 10 at the bottom, lifting it 3 px so
        // the shadow shows more below. A 200×100 tile gets the box (7,4)–(193,90).
        const QRectF box = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom - 3, -kShadowRoom, -kShadowRoom - 3);
        QColor shadow = palette().color(QPalette::Shadow);
        shadow.setAlphaF(0.3f);
        // Draws seven layers from the widest (i = 7) to the narrowest, each overlapping the ones
        // before. Layer alpha is 0.3·(8−i)/14: about 0.021 for the outermost and 0.15 for i = 1.
        // The layers grow downward by i+1 but shrink at the top for i < 5, which pushes the shadow
        // below the box.
        for (int i = kShadowRoom; i > 0; --i) {
            QColor layer = shadow;
            layer.setAlphaF(shadow.alphaF() * static_cast<float>(kShadowRoom - i + 1) / (kShadowRoom * 2));
            QPainterPath path;
            path.addRoundedRect(box.adjusted(-i + 2, -i + 5, i - 2, i + 1), kRadius + i, kRadius + i);
            painter.fillPath(path, layer);
        }
        QPainterPath path;
        path.addRoundedRect(box, kRadius, kRadius);
        QLinearGradient gradient(box.topLeft(), box.topRight());
        // A left-to-right gradient with the application's stops, painted over the shadow.
        gradient.setStops(AppColors::gradient());
        painter.fillPath(path, gradient);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // Counts only a release that is still inside the tile, so dragging off before letting go
        // cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

QLabel* whiteText(const QString& text, const QString& name, QFont font, QWidget* parent) {
    QLabel* label = AppStyle::label(text, name, parent, QStringLiteral("onFill"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    // Lets clicks pass through the label to the tile underneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

PcWidgets::PcWidgets()
    : m_font(LocalDatas::deviceFontStyle()) {}

QWidget* PcWidgets::newDesign(const QString& description, const QIcon& icon, std::function<void()> onTap,
                              const QString& title, double width) const {
    auto* tile = new OptionTile(std::move(onTap));
    tile->setObjectName(QStringLiteral("newDesignTile"));
    // Adds shadow room on both axes. With width 300 and a 768-high window: 314 × (154 + 14) =
    // 314×168.
    tile->setFixedSize(qRound(width) + 2 * kShadowRoom, qRound(ScreenUnits::h(20)) + 2 * kShadowRoom);

    const int iconSize = qRound(ScreenUnits::sp(18));
    auto* iconLabel = new QLabel(tile);
    iconLabel->setObjectName(QStringLiteral("tileIconLabel"));
    iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPixmap pixmap = icon.pixmap(QSize(iconSize, iconSize));
    // SourceIn keeps the icon's alpha and turns every opaque pixel white. An empty icon gives a
    // null pixmap, which is left untouched.
    if (!pixmap.isNull()) {
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), Qt::white);
    }
    iconLabel->setPixmap(pixmap);

    QFont titleFont = m_font;
    titleFont.setPixelSize(14);
    titleFont.setBold(true);
    QFont descriptionFont = m_font;
    descriptionFont.setPixelSize(10);
    QLabel* titleLabel = whiteText(title, QStringLiteral("tileTitleLabel"), titleFont, tile);
    QLabel* descriptionLabel = whiteText(description, QStringLiteral("tileDescriptionLabel"), descriptionFont, tile);
    descriptionLabel->setWordWrap(true);
    // Wraps the description at 15% of the window width.
    descriptionLabel->setMaximumWidth(qRound(ScreenUnits::w(15)));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    auto* row = new QHBoxLayout(tile);
    // The margins clear the shadow room (plus 8 px at the sides), so the content stays on the
    // painted box. The stretches on both sides centre the icon-and-text group.
    row->setContentsMargins(kShadowRoom + 8, kShadowRoom, kShadowRoom + 8, kShadowRoom);
    row->addStretch(1);
    row->addWidget(iconLabel);
    row->addSpacing(10);
    row->addLayout(texts);
    row->addStretch(1);
    return tile;
}
