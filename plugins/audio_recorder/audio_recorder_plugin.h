#pragma once

#include "plugin.h"

// Microphone recording with amplitude readings.
class AudioRecorderPlugin : public Plugin {};
