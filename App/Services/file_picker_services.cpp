/*
 * Lets the provider pick one audio or image file through the file-picker plug-in, answering its
 * path and bare file name, or nothing when no picker is available or no path came back.
 */
#include "Services/file_picker_services.h"

#include "Utils/logging.h"

#include "file_picker/file_picker_plugin.h"
#include "plugin_registry.h"

#include <QFileInfo>
#include <QStringList>

FilePickerServices::FilePickerServices(FilePickerPlugin* picker)
    : m_picker(picker) {}

QCoro::Task<std::optional<PickedFile>> FilePickerServices::selectFiles(bool isAudio) {
    // An injected picker wins; otherwise the registry is asked at each call.
    FilePickerPlugin* picker = m_picker ? m_picker : pluginRegistry().get<FilePickerPlugin>();
    if (!picker || !picker->isAvailable())
        co_return std::nullopt;
    const QStringList extensions =
        isAudio ? QStringList{QStringLiteral("m4a"), QStringLiteral("mp3"), QStringLiteral("wav")}
                : QStringList{QStringLiteral("jpg"), QStringLiteral("png")};
    const std::optional<QString> path = co_await picker->pickFile(extensions);
    // An empty path counts as a cancel, so an answered PickedFile always has a path.
    if (!path || path->isEmpty())
        co_return std::nullopt;
    // For example, "/tmp/rec.m4a" gives the name "rec.m4a".
    PickedFile file{*path, QFileInfo(*path).fileName()};
    toLog(file.name, QStringLiteral("Given files names =>"));
    toLog(file.path, QStringLiteral("Given files paths =>"));
    co_return file;
}
