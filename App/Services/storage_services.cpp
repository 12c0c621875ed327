/*
 * Gives file access through the platform plugin. The support and cache folders come from the
 * StandardFoldersPlugin and are empty when it is not registered. storeData copies a file on a
 * one-off thread and resumes the caller through a QFuture, and deleteFile removes a plain file.
 */
#include "Services/storage_services.h"

#include "Utils/logging.h"

#include "plugin_registry.h"
#include "standard_folders/standard_folders_plugin.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QSaveFile>
#include <QThread>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace {

StandardFoldersPlugin* folders() {
    return pluginRegistry().get<StandardFoldersPlugin>();
}

// Runs on a worker thread; an empty answer means the copy is in place.
QString copyBytes(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(source, in.errorString());
    // The whole source is held in memory at once.
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return QStringLiteral("cannot read %1: %2").arg(source, in.errorString());
    // Written beside the target and renamed over it, so a failed copy leaves no half file behind.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
    // A short write or a failed rename fails the copy; the uncommitted QSaveFile then discards its
    // temporary file.
    if (out.write(bytes) != bytes.size() || !out.commit())
        return QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
    return {};
}

} // namespace

QString StorageServices::getAppSupportPath() {
    StandardFoldersPlugin* plugin = folders();
    return plugin ? plugin->applicationSupport() : QString();
}

QString StorageServices::getAppCachePath() {
    StandardFoldersPlugin* plugin = folders();
    return plugin ? plugin->cache() : QString();
}

QCoro::Task<ApiResult<QString>> StorageServices::storeData(QString source, QString target) {
    // Shared so that the worker writes the outcome and the coroutine reads it after the future
    // finishes; finish() comes after the write.
    auto failure = std::make_shared<QString>();
    QPromise<void> promise;
    QFuture<void> done = promise.future();
    // The future is taken before the promise moves into the thread's callable.
    QThread* worker = QThread::create([promise = std::move(promise), failure, source, target]() mutable {
        promise.start();
        *failure = copyBytes(source, target);
        promise.finish();
    });
    // The thread object deletes itself once its function has returned.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    co_await done;
    if (!failure->isEmpty())
        co_return ApiError{ApiError::Kind::File, 0, *failure};
    toLog(target, QStringLiteral("Currently stored in =>"));
    co_return target;
}

QCoro::Task<> StorageServices::deleteFile(QString path) {
    toLog(path, QStringLiteral("Triggered for delete =>"));
    // Only a regular file is removed; directories and missing paths are skipped, and the outcome
    // of remove is not checked, so the coroutine always completes.
    if (QFileInfo(path).isFile())
        QFile::remove(path);
    co_return;
}
