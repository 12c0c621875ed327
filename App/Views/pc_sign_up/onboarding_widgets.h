#pragma once

#include "Utils/custom_cursor_animator_widget.h"

#include <QLabel>
#include <QString>

class QPushButton;

// A text painted with the pink-to-purple gradient, left to right or, with `diagonal`, from the top left
// to the bottom right.
class GradientText : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GradientText)
public:
    GradientText(const QString& text, const QString& objectName, QWidget* parent = nullptr, bool diagonal = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_diagonal;
};

// A benefit chip: white text on the gradient, lifted while the pointer is over it.
class GradientChip : public CustomCursorAnimatorWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GradientChip)
public:
    explicit GradientChip(const QString& text, QWidget* parent = nullptr);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The onboarding pages' buttons; `role` picks the look in the theme's sheet ("goBack", "proceed",
// "outlined").
QPushButton* onboardingButton(const QString& text, const QString& objectName, const QString& role,
                              QWidget* parent = nullptr);
// A plain-text label at a pixel size, optionally selectable.
QLabel* onboardingLabel(const QString& text, const QString& objectName, int pixelSize,
                        QFont::Weight weight = QFont::Normal, QWidget* parent = nullptr);
