/*
 * Qt implementation of the screen query, reading the primary QScreen.
 */
#pragma once

#include "screen_info/screen_info_plugin.h"

class QtScreenInfoPlugin final : public ScreenInfoPlugin {
public:
    QRect primaryScreenGeometry() const override;
};
