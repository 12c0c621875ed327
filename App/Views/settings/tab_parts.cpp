/*
 * Draws the settings tabs' on/off switch by hand and builds the loader shown while a tab loads its
 * data.
 */
#include "Views/settings/tab_parts.h"

#include "Utils/loader_spinner.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr QSize kSwitchSize{44, 24};
constexpr int kLoaderSize = 64; // the kit loader at scale 8

} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const {
    return kSwitchSize;
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track is inset 3 px above and below, so on the 44×24 size hint it is 42×18 at (1,3) with
    // a 9 px corner radius, and the knob stands out from it.
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    QColor fill = isChecked() ? palette().color(group, QPalette::Highlight) : palette().color(group, QPalette::Mid);
    if (!isEnabled())
        fill.setAlphaF(0.4);
    painter.setPen(hasFocus() ? QPen(palette().color(QPalette::Highlight), 1.5) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = height() - 4;
    // The knob is the height minus 4 across: at 24 px high it is 20 px, placed at x = 44 − 20 − 2
    // = 22 when checked and at x = 2 when not.
    const qreal x = isChecked() ? width() - knob - 2 : 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(group, QPalette::HighlightedText));
    painter.drawEllipse(QRectF(x, 2, knob, knob));
}

QWidget* tabLoader(const QString& objectName, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(objectName);
    auto* column = new QVBoxLayout(box);
    column->addWidget(new LoaderSpinner(kLoaderSize, box), 0, Qt::AlignCenter);
    return box;
}
