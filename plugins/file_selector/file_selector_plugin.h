#pragma once

#include "plugin.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

// One entry of the panel's type menu: a label and its extensions (without the dot).
struct FileTypeGroup {
    QString label;
    QStringList extensions;
};

// The open panel of the image fields.
class FileSelectorPlugin : public Plugin {
public:
    // One existing file of the given types; nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> openFile(QList<FileTypeGroup> groups) = 0;
    // Any number of existing files of the given types; empty when cancelled.
    virtual QCoro::Task<QStringList> openFiles(QList<FileTypeGroup> groups) = 0;
};
