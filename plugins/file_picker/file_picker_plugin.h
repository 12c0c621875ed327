#pragma once

#include "plugin.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

// The native open panel, filtered by file extension.
class FilePickerPlugin : public Plugin {
public:
    // Lets the user choose one existing file whose extension (without the dot, any case) is one of
    // `extensions`; completes with its path, or nothing when the panel was cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) = 0;
};
