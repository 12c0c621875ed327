#pragma once

#include "plugin.h"

// The open panel of the image fields.
class FileSelectorPlugin : public Plugin {};
