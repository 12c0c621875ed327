#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

// The pending-upload run: registers and uploads the whole queue, oldest first, and applies each entry's
// outcome to the stored queue by the entry's identity. One run at a time: a start during a run asks for one
// more run after it. Without a session token nothing is sent and every entry stays. Callers never wait.
void startUploadOfflineAudios();
// The same run, for callers that follow its end.
QCoro::Task<> runOfflineUploads();

// Tests: `run` replaces what a start does; an empty function puts the build's own back.
void setOfflineUploadRunForTests(std::function<void()> run);
