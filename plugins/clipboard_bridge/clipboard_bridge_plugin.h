#pragma once

#include "plugin.h"

// Rich text and files on the clipboard.
class ClipboardBridgePlugin : public Plugin {};
