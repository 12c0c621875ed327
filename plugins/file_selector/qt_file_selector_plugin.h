#pragma once

#include "file_selector/file_selector_plugin.h"

// A QFileDialog opened without blocking (open(), then awaited), on the active window when there is one.
class QtFileSelectorPlugin final : public FileSelectorPlugin {
public:
    QCoro::Task<std::optional<QString>> openFile(QList<FileTypeGroup> groups) override;
    QCoro::Task<QStringList> openFiles(QList<FileTypeGroup> groups) override;

private:
    static QCoro::Task<QStringList> choose(QList<FileTypeGroup> groups, bool several);
};
