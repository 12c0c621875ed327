#pragma once

#include <QList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;
class QVariantAnimation;

// Where one entry's own animation lies within the list's: fractions of the total, within 0 to 1.
struct EntryInterval {
    double start = 0.0;
    double end = 1.0;
};

// A list whose entries slide in from the right and fade in one after another. It takes exactly the
// height of its entries and never scrolls by itself. A list given an estimate of each entry's height
// builds at once the entries that start within the first `eagerHeight` pixels and every other one only
// once it is first painted, so inside a scroll area a long day costs the widgets of what the provider
// has scrolled to, not of every card.
class AnimatedListWidgetOptimized : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnimatedListWidgetOptimized)
public:
    explicit AnimatedListWidgetOptimized(std::chrono::milliseconds itemDuration = std::chrono::milliseconds(600),
                                         std::chrono::milliseconds stagger = std::chrono::milliseconds(150),
                                         QWidget* parent = nullptr);
    ~AnimatedListWidgetOptimized() override;

    // stagger x count + item duration.
    static std::chrono::milliseconds totalDuration(int count, std::chrono::milliseconds itemDuration,
                                                   std::chrono::milliseconds stagger);
    static EntryInterval intervalFor(int index, int count, std::chrono::milliseconds itemDuration,
                                     std::chrono::milliseconds stagger);

    // Shows one built entry per item. Another list object restarts the animation (or, without
    // `animate`, puts every entry in place at once); the same list object rebuilds the entries and lets
    // a running animation go on.
    template <class T>
    void setItems(std::shared_ptr<const QList<T>> items, std::function<QWidget*(const T&)> builder, bool animate,
                  std::function<int(const T&)> estimatedHeight = {}, int eagerHeight = 0) {
        const std::shared_ptr<const void> identity = items;
        const int count = items ? static_cast<int>(items->size()) : 0;
        std::function<int(int)> estimate;
        if (estimatedHeight)
            estimate = [items, estimatedHeight](int index) { return estimatedHeight(items->at(index)); };
        rebuild(
            identity, count, [items, builder](int index) { return builder(items->at(index)); }, animate,
            std::move(estimate), eagerHeight);
    }

    // 0 to 1 along the whole animation.
    double progress() const { return m_progress; }
    int entryCount() const { return static_cast<int>(m_slots.size()); }
    // The entry widget at `index` as built; nullptr for one not built yet.
    QWidget* entry(int index) const;
    bool isAnimating() const;

private:
    class Slot;

    void rebuild(std::shared_ptr<const void> identity, int count, std::function<QWidget*(int)> build, bool animate,
                 std::function<int(int)> estimate, int eagerHeight);
    void apply();
    void buildEntry(int index);

    std::chrono::milliseconds m_itemDuration;
    std::chrono::milliseconds m_stagger;
    std::shared_ptr<const void> m_identity;
    std::function<QWidget*(int)> m_build; // kept while entries wait to be built
    QVariantAnimation* m_master;
    QVBoxLayout* m_layout;
    std::vector<Slot*> m_slots;
    double m_progress = 1.0;
};
