/*
 * Builds two pieces shared by the settings tabs. The first is the SAVE button, whose icon and bold
 * text sit in a row inside a content widget handed to GradientButton. The second is a word-wrapped
 * label in the app font.
 */
#include "Views/settings/settings_widgets.h"

#include "Utils/app_style.h"
#include "Utils/gradient_button.h"
#include "Utils/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kButtonText = 16;
constexpr QSize kIconSize{20, 20};

} // namespace

GradientButton* settingsSaveButton(const QString& objectName, std::function<void()> onPressed, QWidget* parent) {
    // Made without a parent; the GradientButton receives it as its content.
    auto* child = new QWidget;
    auto* row = new QHBoxLayout(child);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(child);
    icon->setPixmap(KitIcons::tintedPixmap(SettingsImages::save, Qt::white, kIconSize));
    row->addWidget(icon);
    QLabel* text =
        AppStyle::label(QStringLiteral("  SAVE  "), QStringLiteral("saveButtonLabel"), child, QStringLiteral("onFill"));
    text->setFont(AppStyle::font(kButtonText, QFont::Bold));
    row->addWidget(text);
    auto* button = new GradientButton(child, std::move(onPressed), std::nullopt, parent);
    button->setObjectName(objectName);
    // The accessible name drops the padding spaces that the visible text carries.
    button->setAccessibleName(QStringLiteral("SAVE"));
    return button;
}

QLabel* settingsLabel(const QString& text, const QString& objectName, int pixelSize, QWidget* parent) {
    QLabel* label = AppStyle::label(text, objectName, parent);
    label->setFont(AppStyle::font(pixelSize));
    label->setWordWrap(true);
    return label;
}
