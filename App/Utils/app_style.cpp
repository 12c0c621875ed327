/*
 * Turns colours and fonts into the forms the style sheet and widgets take, and restyles widgets
 * whose sheet-selected properties change. For code that depends on the palette, a PaletteWatcher
 * event filter owned by the watched widget re-runs a stored callback on each PaletteChange.
 */
#include "Utils/app_style.h"

#include "Services/local_datas.h"

#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QWidget>

namespace {

class PaletteWatcher : public QObject {
public:
    PaletteWatcher(QWidget* widget, std::function<void()> apply)
        : QObject(widget)
        , m_apply(std::move(apply)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange && m_apply)
            m_apply();
        // Handing the event to the base leaves it unfiltered, so the widget still receives the
        // palette change.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_apply;
};

} // namespace

QString AppStyle::css(const QColor& color) {
    // Alpha is written as 0 to 255, as Qt style sheets accept, so a colour at 40% gives 102.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QFont AppStyle::font(int pixelSize, QFont::Weight weight) {
    QFont font = LocalDatas::deviceFontStyle();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QLabel* AppStyle::label(const QString& text, const QString& objectName, QWidget* parent, const QString& role) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (!role.isEmpty())
        label->setProperty("role", role);
    return label;
}

void AppStyle::setState(QWidget* widget, const char* name, const QVariant& value) {
    if (!widget || widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    // The sheet reads dynamic properties only when it polishes.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void AppStyle::followPalette(QWidget* widget, std::function<void()> apply) {
    if (!widget || !apply)
        return;
    apply();
    // Not stored anywhere: its parent widget deletes it, and the callback with it.
    new PaletteWatcher(widget, std::move(apply));
}
