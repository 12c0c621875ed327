#pragma once

#include "plugin.h"

// Printing and rasterising PDF documents.
class PrintingPlugin : public Plugin {};
