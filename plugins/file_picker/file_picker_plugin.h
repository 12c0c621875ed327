#pragma once

#include "plugin.h"

// The native open panel, filtered by file extension.
class FilePickerPlugin : public Plugin {};
