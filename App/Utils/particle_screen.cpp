/*
 * Paints a left-to-right gradient with dots that fade in and out. The particles are created on the
 * first show, each with a random position, size and cycle length and its own animation running
 * from 0 to 1. After a random delay the animation runs forward, then backward. When the backward
 * run ends, the dot jumps to a new random place and runs forward again. Each animation step
 * repaints only that dot's area, and paintEvent turns the value into opacity through an
 * ease-in-out curve.
 */
#include "Utils/particle_screen.h"

#include "Utils/delays.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace {

const QColor kLeft = QColor::fromRgba(0xFF571B8B);
const QColor kRight = QColor::fromRgba(0xFF20388E);
const QColor kDot = QColor::fromRgba(0xFFAF61CF);

// The toolkit's ease-in-out curve.
QEasingCurve easeInOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Starts at (0,0) and ends at (1,1), with the control points mirrored, so progress 0.5 gives
    // 0.5.
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

double ParticleScreen::Particle::opacity() const {
    // A particle without a controller counts as fully transparent.
    const double t = controller ? controller->currentValue().toDouble() : 0.0;
    // Built once, on first use, and shared by every particle.
    static const QEasingCurve curve = easeInOut();
    return std::clamp(curve.valueForProgress(t), 0.0, 1.0);
}

ParticleScreen::ParticleScreen(int count, QWidget* parent)
    : QWidget(parent)
    , m_count(count)
    , m_random(new QRandomGenerator(QRandomGenerator::global()->generate())) {
    setObjectName(QStringLiteral("particleScreen"));
    // paintEvent fills the whole rect with the gradient, so Qt can skip erasing the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ParticleScreen::~ParticleScreen() {
    delete m_random;
}

void ParticleScreen::showEvent(QShowEvent* event) {
    // Runs only on the first show with a positive count; later shows keep the running particles. A
    // count of zero or less leaves only the gradient.
    if (m_particles.empty() && m_count > 0)
        createParticles();
    QWidget::showEvent(event);
}

void ParticleScreen::createParticles() {
    // The vector is sized once and never resized afterwards. That keeps valid the indices that the
    // lambdas below capture in place of references.
    m_particles.resize(static_cast<size_t>(m_count));
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.x = m_random->generateDouble();
        p.y = m_random->generateDouble();
        // Diameters run from 5 up to 13 px, and cycle lengths from 1500 to 2499 ms before Delays
        // scaling.
        p.size = 5.0 + 8.0 * m_random->generateDouble();
        p.durationMs = 1500 + static_cast<int>(m_random->bounded(1000));
        p.controller = new QVariantAnimation(this);
        p.controller->setStartValue(0.0);
        p.controller->setEndValue(1.0);
        p.controller->setDuration(static_cast<int>(Delays::scaled(std::chrono::milliseconds(p.durationMs)).count()));
        connect(p.controller, &QVariantAnimation::valueChanged, this,
                [this, i] { update(areaOf(m_particles[i]).toAlignedRect()); });
        connect(p.controller, &QVariantAnimation::finished, this, [this, i] { stepFinished(i); });
        // Parented to the screen, so a start due after it closed never fires.
        const auto delay = std::chrono::milliseconds(m_random->bounded(2000));
        QTimer::singleShot(Delays::scaled(delay), this, [this, i] { startLoop(i); });
    }
}

void ParticleScreen::startLoop(size_t index) {
    Particle& p = m_particles[index];
    p.looping = true;
    p.controller->setDirection(QAbstractAnimation::Forward);
    p.controller->start();
}

void ParticleScreen::stepFinished(size_t index) {
    Particle& p = m_particles[index];
    // A finished forward run means the dot is fully visible, so the same animation runs back down
    // to 0.
    if (p.controller->direction() == QAbstractAnimation::Forward) {
        p.controller->setDirection(QAbstractAnimation::Backward);
        p.controller->start();
        return;
    }
    // Invisible now: the dot moves, keeps its size, and fades in again.
    const QRect old = areaOf(p).toAlignedRect();
    p.x = m_random->generateDouble();
    p.y = m_random->generateDouble();
    update(old);
    p.controller->setDirection(QAbstractAnimation::Forward);
    p.controller->start();
}

QRectF ParticleScreen::areaOf(const Particle& particle) const {
    // For x = 0.5, y = 0.25, size 10 on an 800×400 screen: (400,100) 10×10, grown to (399,99)
    // 12×12.
    return QRectF(particle.x * width(), particle.y * height(), particle.size, particle.size).adjusted(-1, -1, 1, 1);
}

void ParticleScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), 0));
    gradient.setColorAt(0.0, kLeft);
    gradient.setColorAt(1.0, kRight);
    painter.fillRect(rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Particle& p : m_particles) {
        const double opacity = p.opacity();
        // Skips invisible dots, including those whose start delay has not yet passed.
        if (opacity <= 0.0)
            continue;
        painter.setOpacity(opacity);
        painter.setBrush(kDot);
        painter.drawEllipse(QRectF(p.x * width(), p.y * height(), p.size, p.size));
    }
}
