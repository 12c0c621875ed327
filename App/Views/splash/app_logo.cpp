/*
 * Paints the bundled SVG logo centred in a fixed-size box whose height is a share of the
 * ScreenUnits height and whose width follows kAspect; each ScreenUnits change recomputes the size
 * hint and repaints.
 */
#include "Views/splash/app_logo.h"

#include "Utils/screen_units.h"

#include <QIcon>
#include <QPainter>

namespace {

// The drawing's own proportions.
constexpr double kAspect = 320.0 / 96.0;

} // namespace

AppLogo::AppLogo(double heightPercent, QWidget* parent)
    : QWidget(parent)
    , m_heightPercent(heightPercent) {
    setObjectName(QStringLiteral("appLogo"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&ScreenUnits::instance(), &ScreenUnits::changed, this, [this] {
        updateGeometry();
        update();
    });
}

QSize AppLogo::sizeHint() const {
    const int height = qRound(ScreenUnits::h(m_heightPercent));
    // For example, a 96 px height gives a width of 96 × 320 / 96 = 320 px.
    return {qRound(height * kAspect), height};
}

void AppLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QIcon(kPath).paint(&painter, rect(), Qt::AlignCenter);
}
