#pragma once

#include <QWidget>

// Stands in for a screen that this build does not have yet: it names the route that was opened.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString& screenName, const QString& routeName, QWidget* parent = nullptr);
};
