#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QWidget;

// The pages of the ticket and feedback routes, each with its controller already asked to load; nothing
// for any other route name.
std::unique_ptr<QWidget> supportRoute(const QString& name, const QVariant& argument);
