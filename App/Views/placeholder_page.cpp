/*
 * Builds a widget named after the screen whose only child is a centred, plain-text label showing
 * the route name, laid out to fill the page.
 */
#include "Views/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& screenName, const QString& routeName, QWidget* parent)
    : QWidget(parent) {
    setObjectName(screenName);
    auto* label = new QLabel(routeName, this);
    label->setObjectName(QStringLiteral("routeNameLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
}
