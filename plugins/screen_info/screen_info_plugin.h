/*
 * Interface through which the application asks for the primary screen's rectangle.
 */
#pragma once

#include "plugin.h"

#include <QRect>

class ScreenInfoPlugin : public Plugin {
public:
    virtual QRect primaryScreenGeometry() const = 0;
};
