#pragma once

#include <QMargins>
#include <QPushButton>

#include <functional>
#include <optional>

// The application's main button: the app gradient with a soft shadow, the child centred on it.
// Without an action it is inert.
class GradientButton : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GradientButton)
public:
    GradientButton(QWidget* child, std::function<void()> onPressed, std::optional<QMargins> padding = std::nullopt,
                   QWidget* parent = nullptr);
    // The usual child: a white label.
    GradientButton(const QString& text, std::function<void()> onPressed, QWidget* parent = nullptr);

    // A new text for a label child, also the button's accessible name.
    void setLabel(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_child;
};
