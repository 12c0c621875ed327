#pragma once

#include "Utils/context_extension.h"

#include <QString>

class QWidget;

// A sheet along the bottom of `context`'s window holding `content`. A tap outside does not close it;
// Escape or its close button does, without a value. The caller closes it through the handle with a
// value. An empty handle on a null context (the content is then deleted).
DialogHandle showModalSheet(QWidget* context, QWidget* content, const QString& objectName);
