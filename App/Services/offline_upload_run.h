#pragma once

#include <functional>

// The pending-upload run: the whole queue of recordings saved while offline, handed to one background
// worker. Callers never wait for it; the worker is to hold the queue's run guard (PendingUploadQueue::startRun)
// so that runs never overlap.
void startUploadOfflineAudios();

// Tests: `run` replaces what a start does; an empty function puts the build's own back.
void setOfflineUploadRunForTests(std::function<void()> run);
