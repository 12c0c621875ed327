#pragma once

#include <QLayout>
#include <QList>

// Lays its items out left to right and wraps them onto further lines, `spacing` apart both ways; each
// line is centred when `centred` is set.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent, int spacing, bool centred = false);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_gap;
    bool m_centred;
};
