#pragma once

#include <QWidget>

// The application's logo, drawn to fit its box with its own proportions. `heightPercent` of the window
// height sets the box; it follows the window's size.
class AppLogo : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppLogo)
public:
    static inline const QString kPath = QStringLiteral(":/signin/logo.svg");

    explicit AppLogo(double heightPercent, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_heightPercent;
};
