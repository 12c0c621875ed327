#pragma once

#include "plugin.h"

// Embedded web pages.
class WebViewPlugin : public Plugin {};
