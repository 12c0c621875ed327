#pragma once

#include "Services/api_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

// The standard folders and file copies of the recordings, the note audio and the downloads.
class StorageServices {
public:
    static QString getAppSupportPath();
    static QString getAppCachePath();
    // Copies the source file's bytes to `target` (a file path; an existing file there is replaced), off
    // the UI thread. Answers the target path, or why the copy failed.
    static QCoro::Task<ApiResult<QString>> storeData(QString source, QString target);
    // Deletes the file when it exists; a missing one is only logged.
    static QCoro::Task<> deleteFile(QString path);
};
