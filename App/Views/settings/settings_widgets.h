#pragma once

#include <QString>

#include <functional>

class GradientButton;
class QLabel;
class QWidget;

// The settings tabs' own pictures, in their resource file.
struct SettingsImages {
    static inline const QString moon = QStringLiteral(":/settings/moon.svg");
    static inline const QString sun = QStringLiteral(":/settings/sun.svg");
    static inline const QString edit = QStringLiteral(":/settings/edit.svg");
    static inline const QString save = QStringLiteral(":/settings/save.svg");
};

// The tabs' SAVE button: a save icon and "  SAVE  " on the app's gradient button.
GradientButton* settingsSaveButton(const QString& objectName, std::function<void()> onPressed, QWidget* parent);
// A plain-text label in the base face at `pixelSize`.
QLabel* settingsLabel(const QString& text, const QString& objectName, int pixelSize, QWidget* parent);
