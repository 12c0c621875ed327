#include "Utils/animations/list_view_animations.h"

#include "Utils/delays.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

// Holds one entry and moves it sideways inside its own area, so the list's layout never fights the
// animation.
class AnimatedListWidgetOptimized::Slot : public QWidget {
public:
    Slot(QWidget* entry, QWidget* parent)
        : QWidget(parent)
        , m_entry(entry) {
        m_entry->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QWidget* entry() const { return m_entry; }

    QSize sizeHint() const override { return m_entry->sizeHint(); }
    QSize minimumSizeHint() const override { return {0, entryHeight(width())}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return entryHeight(width); }

    // t in 0..1: where this entry's own animation stands.
    void setT(double t) {
        m_t = std::clamp(t, 0.0, 1.0);
        const double slide = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_t);
        const double fade = std::min(1.0, QEasingCurve(QEasingCurve::OutBack).valueForProgress(m_t));
        m_offset = static_cast<int>(std::lround((1.0 - slide) * width()));
        if (fade >= 1.0) {
            // No effect at rest: an opacity effect sends every repaint through an extra pass.
            if (m_entry->graphicsEffect())
                m_entry->setGraphicsEffect(nullptr);
        } else {
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_entry->graphicsEffect());
            if (!effect) {
                effect = new QGraphicsOpacityEffect(m_entry);
                m_entry->setGraphicsEffect(effect);
            }
            effect->setOpacity(std::max(0.0, fade));
        }
        place();
    }

    int offset() const { return m_offset; }

protected:
    void resizeEvent(QResizeEvent*) override { setT(m_t); }

private:
    int entryHeight(int width) const {
        return m_entry->hasHeightForWidth() ? m_entry->heightForWidth(width) : m_entry->sizeHint().height();
    }
    void place() { m_entry->setGeometry(m_offset, 0, width(), height()); }

    QWidget* m_entry;
    double m_t = 1.0;
    int m_offset = 0;
};

AnimatedListWidgetOptimized::AnimatedListWidgetOptimized(std::chrono::milliseconds itemDuration,
                                                         std::chrono::milliseconds stagger, QWidget* parent)
    : QWidget(parent)
    , m_itemDuration(itemDuration)
    , m_stagger(stagger)
    , m_master(new QVariantAnimation(this))
    , m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("animatedList"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_master->setStartValue(0.0);
    m_master->setEndValue(1.0);
    connect(m_master, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        apply();
    });
}

AnimatedListWidgetOptimized::~AnimatedListWidgetOptimized() = default;

std::chrono::milliseconds AnimatedListWidgetOptimized::totalDuration(int count, std::chrono::milliseconds itemDuration,
                                                                     std::chrono::milliseconds stagger) {
    return stagger * count + itemDuration;
}

EntryInterval AnimatedListWidgetOptimized::intervalFor(int index, int count, std::chrono::milliseconds itemDuration,
                                                       std::chrono::milliseconds stagger) {
    const double total = static_cast<double>(totalDuration(count, itemDuration, stagger).count());
    if (total <= 0)
        return {};
    const double start = std::clamp(static_cast<double>((stagger * index).count()) / total, 0.0, 1.0);
    const double end = std::clamp(start + static_cast<double>(itemDuration.count()) / total, 0.0, 1.0);
    return {start, end};
}

QWidget* AnimatedListWidgetOptimized::entry(int index) const {
    return index >= 0 && index < entryCount() ? m_slots.at(static_cast<size_t>(index))->entry() : nullptr;
}

bool AnimatedListWidgetOptimized::isAnimating() const {
    return m_master->state() == QAbstractAnimation::Running;
}

void AnimatedListWidgetOptimized::rebuild(std::shared_ptr<const void> identity, int count,
                                          const std::function<QWidget*(int)>& build, bool animate) {
    const bool restart = identity != m_identity;
    m_identity = std::move(identity);
    for (Slot* slot : m_slots) {
        m_layout->removeWidget(slot);
        slot->hide();
        slot->deleteLater();
    }
    m_slots.clear();
    for (int i = 0; i < count; ++i) {
        auto* slot = new Slot(build(i), this);
        m_layout->addWidget(slot);
        m_slots.push_back(slot);
    }

    if (restart) {
        m_master->stop();
        if (animate && count > 0) {
            m_master->setDuration(
                static_cast<int>(Delays::scaled(totalDuration(count, m_itemDuration, m_stagger)).count()));
            m_progress = 0.0;
            m_master->start();
        } else {
            m_progress = 1.0;
        }
    }
    apply();
}

void AnimatedListWidgetOptimized::apply() {
    const int count = entryCount();
    for (int i = 0; i < count; ++i) {
        const EntryInterval interval = intervalFor(i, count, m_itemDuration, m_stagger);
        const double span = interval.end - interval.start;
        const double t = span <= 0 ? 1.0 : (m_progress - interval.start) / span;
        m_slots.at(static_cast<size_t>(i))->setT(t);
    }
}
