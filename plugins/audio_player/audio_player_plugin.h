#pragma once

#include "plugin.h"

// Playback of local files and addresses.
class AudioPlayerPlugin : public Plugin {};
