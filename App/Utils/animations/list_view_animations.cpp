/*
 * Implements a vertical list whose entries slide in from the right and fade in on a staggered
 * schedule, all driven by one master animation. rebuild replaces every slot. It builds entries at
 * once until the eager height is filled and leaves the rest as placeholders that request their
 * entry on first paint. Each animation tick stores the master value as m_progress, and apply maps
 * it through each entry's interval into a local t. Each Slot turns its t into a sideways offset
 * and a veil laid over its entry.
 */
#include "Utils/animations/list_view_animations.h"

#include "Utils/delays.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// Lies over a fading entry in the list's background colour, thinning out as the entry comes in: the
// fade without an off-screen copy of every card, which a graphics effect would keep.
class Veil : public QWidget {
public:
    explicit Veil(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("entryVeil"));
        // Lets clicks reach the entry underneath while the veil still covers it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setCover(double cover) {
        // setT calls this on every animation tick, so an unchanged cover causes no repaint.
        if (cover == m_cover)
            return;
        m_cover = cover;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QColor colour = palette().color(QPalette::Window);
        // A cover of 1 paints the window colour fully opaque and hides the entry; 0 paints it
        // fully transparent.
        colour.setAlphaF(static_cast<float>(std::clamp(m_cover, 0.0, 1.0)));
        QPainter(this).fillRect(rect(), colour);
    }

private:
    // Starts fully covering, so a new veil hides its entry until setCover runs.
    double m_cover = 1.0;
};

} // namespace

// Holds one entry and moves it sideways inside its own area, so the list's layout never fights the
// animation. Until its entry is built it keeps the entry's estimated height, and it asks for the entry
// the first time it is painted, that is once the scroll area around the list shows it.
class AnimatedListWidgetOptimized::Slot : public QWidget {
public:
    Slot(QWidget* entry, int estimatedHeight, std::function<void()> onShown, QWidget* parent)
        : QWidget(parent)
        , m_estimate(estimatedHeight)
        , m_onShown(std::move(onShown)) {
        // Fixed vertically, so the column gives the slot its entry's height and nothing more.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        if (entry)
            setEntry(entry);
    }

    QWidget* entry() const { return m_entry; }
    void setEntry(QWidget* entry) {
        m_entry = entry;
        // Reparenting makes the slot own the entry. Qt hides a widget when its parent changes,
        // hence the show.
        m_entry->setParent(this);
        m_entry->show();
        updateGeometry();
        // Reapplies the current t, so an entry built late lands where the animation already
        // stands.
        setT(m_t);
    }

    QSize sizeHint() const override { return m_entry ? m_entry->sizeHint() : QSize(0, m_estimate); }
    QSize minimumSizeHint() const override { return {0, entryHeight(width())}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return entryHeight(width); }

    // t in 0..1: where this entry's own animation stands.
    void setT(double t) {
        m_t = std::clamp(t, 0.0, 1.0);
        if (!m_entry)
            return;
        // OutCubic eases the slide. OutBack overshoots past 1 before its end, so the fade
        // completes, and the veil goes, before t reaches 1. The min caps the overshoot.
        const double slide = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_t);
        const double fade = std::min(1.0, QEasingCurve(QEasingCurve::OutBack).valueForProgress(m_t));
        // The offset is the slot's width times what remains of the slide. At t=0 the entry sits a
        // full width to the right, clipped by the slot; at t=1 it sits at 0. For example, width
        // 400 and slide 0.75 give 100.
        m_offset = static_cast<int>(std::lround((1.0 - slide) * width()));
        if (fade >= 1.0) {
            // Settled entries carry no veil widget at all.
            delete m_veil;
            m_veil = nullptr;
        } else {
            if (!m_veil) {
                // A child of the entry, so it is clipped and moved with it.
                m_veil = new Veil(m_entry);
                m_veil->show();
            }
            m_veil->setCover(1.0 - std::max(0.0, fade));
        }
        place();
    }

    int offset() const { return m_offset; }

protected:
    // The offset depends on the width, so a resize redoes the placement.
    void resizeEvent(QResizeEvent*) override { setT(m_t); }
    void paintEvent(QPaintEvent*) override {
        // Only a placeholder asks for its entry, and only once; slots built eagerly have no
        // callback.
        if (m_entry || m_asked || !m_onShown)
            return;
        // Not while painting: building the entry changes the layout being painted.
        m_asked = true;
        // Queued with the slot as context, so the call runs after painting returns, and Qt drops
        // it if the slot is deleted first.
        QMetaObject::invokeMethod(this, m_onShown, Qt::QueuedConnection);
    }

private:
    int entryHeight(int width) const {
        if (!m_entry)
            return m_estimate;
        // Entries that report a height for a given width use it; the others give their size-hint
        // height.
        return m_entry->hasHeightForWidth() ? m_entry->heightForWidth(width) : m_entry->sizeHint().height();
    }
    void place() {
        // The entry always has the slot's size; only its x shifts, and the part past the slot's
        // right edge is clipped.
        m_entry->setGeometry(m_offset, 0, width(), height());
        if (m_veil) {
            m_veil->setGeometry(m_entry->rect());
            m_veil->raise();
        }
    }

    QWidget* m_entry = nullptr;
    Veil* m_veil = nullptr;
    int m_estimate = 0;
    std::function<void()> m_onShown;
    bool m_asked = false;
    // Starts at 1, so a slot outside any animation shows its entry in place.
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
    // The master runs 0 to 1 over the duration set in rebuild. Every tick re-places every entry.
    connect(m_master, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        apply();
    });
}

AnimatedListWidgetOptimized::~AnimatedListWidgetOptimized() = default;

std::chrono::milliseconds AnimatedListWidgetOptimized::totalDuration(int count, std::chrono::milliseconds itemDuration,
                                                                     std::chrono::milliseconds stagger) {
    // For example, 5 entries of 600 ms with a 150 ms stagger: 5 × 150 + 600 = 1350 ms.
    return stagger * count + itemDuration;
}

EntryInterval AnimatedListWidgetOptimized::intervalFor(int index, int count, std::chrono::milliseconds itemDuration,
                                                       std::chrono::milliseconds stagger) {
    const double total = static_cast<double>(totalDuration(count, itemDuration, stagger).count());
    if (total <= 0)
        return {};
    // Entry index starts at index × stagger and lasts itemDuration, both as fractions of the
    // total. With the numbers above, entry 2 spans 300/1350 ≈ 0.22 to 900/1350 ≈ 0.67. A zero
    // total returns the default interval, 0 to 1.
    const double start = std::clamp(static_cast<double>((stagger * index).count()) / total, 0.0, 1.0);
    const double end = std::clamp(start + static_cast<double>(itemDuration.count()) / total, 0.0, 1.0);
    return {start, end};
}

QWidget* AnimatedListWidgetOptimized::entry(int index) const {
    // Out-of-range indices give nullptr, as do placeholders.
    return index >= 0 && index < entryCount() ? m_slots.at(static_cast<size_t>(index))->entry() : nullptr;
}

bool AnimatedListWidgetOptimized::isAnimating() const {
    return m_master->state() == QAbstractAnimation::Running;
}

void AnimatedListWidgetOptimized::rebuild(std::shared_ptr<const void> identity, int count,
                                          std::function<QWidget*(int)> build, bool animate,
                                          std::function<int(int)> estimate, int eagerHeight) {
    // Lists are compared by object pointer, not contents. Only a different object restarts the
    // animation.
    const bool restart = identity != m_identity;
    m_identity = std::move(identity);
    for (Slot* slot : m_slots) {
        // Old slots leave the layout and are hidden now. They are deleted when control returns to
        // the event loop.
        m_layout->removeWidget(slot);
        slot->hide();
        slot->deleteLater();
    }
    m_slots.clear();
    int top = 0;
    for (int i = 0; i < count; ++i) {
        Slot* slot = nullptr;
        // Entries are built until the summed height of built entries reaches eagerHeight; the one
        // that crosses it is still built. For example, with eagerHeight 500 and entries 200 high,
        // entries 0, 1 and 2 are built, and every later slot waits. With eagerHeight 0 all slots
        // wait. Without an estimate every entry is built here.
        if (estimate && top >= eagerHeight) {
            slot = new Slot(
                nullptr, estimate(i), [this, i] { buildEntry(i); }, this);
        } else {
            slot = new Slot(build(i), 0, {}, this);
            top += slot->sizeHint().height();
        }
        m_layout->addWidget(slot);
        m_slots.push_back(slot);
    }
    // Kept only when an estimate was given, since only then can a slot still ask for its entry.
    m_build = estimate ? std::move(build) : std::function<QWidget*(int)>();

    if (restart) {
        m_master->stop();
        if (animate && count > 0) {
            // The duration is the total time passed through Delays::scaled.
            m_master->setDuration(
                static_cast<int>(Delays::scaled(totalDuration(count, m_itemDuration, m_stagger)).count()));
            m_progress = 0.0;
            m_master->start();
        } else {
            // Without animation, or with no entries, every entry goes in place at once.
            m_progress = 1.0;
        }
    }
    // Also runs when the animation continues, so the new slots take the current progress.
    apply();
}

void AnimatedListWidgetOptimized::buildEntry(int index) {
    // Ignores requests once the builder has been dropped, or for an index no longer in the list.
    if (!m_build || index < 0 || index >= entryCount())
        return;
    Slot* slot = m_slots.at(static_cast<size_t>(index));
    if (!slot->entry())
        slot->setEntry(m_build(index));
}

void AnimatedListWidgetOptimized::apply() {
    const int count = entryCount();
    for (int i = 0; i < count; ++i) {
        const EntryInterval interval = intervalFor(i, count, m_itemDuration, m_stagger);
        const double span = interval.end - interval.start;
        // Before its interval the local t is negative, and after it t exceeds 1; setT clamps both.
        // For example, progress 0.5 in the 0.22 to 0.67 interval gives about 0.63.
        const double t = span <= 0 ? 1.0 : (m_progress - interval.start) / span;
        m_slots.at(static_cast<size_t>(i))->setT(t);
    }
}
