/*
 * Backs both open-panel calls with one coroutine, choose, which builds name filters from the type
 * groups, opens a non-blocking QFileDialog and waits for its finished signal. openFile succeeds
 * only when exactly one path survives the checks; openFiles returns every path that survives.
 * After acceptance, each path is checked again: it must be an existing regular file with an
 * allowed suffix.
 */
#include "file_selector/qt_file_selector_plugin.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <qcoro/qcorosignal.h>

QCoro::Task<std::optional<QString>> QtFileSelectorPlugin::openFile(QList<FileTypeGroup> groups) {
    const QStringList chosen = co_await choose(std::move(groups), false);
    if (chosen.size() != 1)
        co_return std::nullopt;
    co_return chosen.first();
}

QCoro::Task<QStringList> QtFileSelectorPlugin::openFiles(QList<FileTypeGroup> groups) {
    co_return co_await choose(std::move(groups), true);
}

QCoro::Task<QStringList> QtFileSelectorPlugin::choose(QList<FileTypeGroup> groups, bool several) {
    QStringList filters;
    QStringList allowed;
    for (const FileTypeGroup& group : groups) {
        QStringList patterns;
        for (const QString& extension : group.extensions)
            patterns << QStringLiteral("*.") + extension;
        allowed << group.extensions;
        // For example, the group {"Images", ["png", "jpg"]} becomes the filter "Images (*.png
        // *.jpg)", and allowed gathers every group's extensions for the later check.
        filters << QStringLiteral("%1 (%2)").arg(group.label, patterns.join(QLatin1Char(' ')));
    }

    QPointer<QFileDialog> dialog(new QFileDialog(QApplication::activeWindow()));
    dialog->setObjectName(QStringLiteral("fileSelectorDialog"));
    dialog->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // With no groups, no filter is set, and the empty allowed list then accepts any suffix.
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    dialog->open();

    // Deleted by us once read: with delete-on-close the queued resumption would die with the dialog.
    const int answer = co_await qCoro(dialog.data(), &QFileDialog::finished);
    // The dialog can be destroyed together with its parent window while the coroutine waits; the
    // result is then empty.
    if (!dialog)
        co_return {};
    dialog->deleteLater();
    if (answer != QDialog::Accepted)
        co_return QStringList{};
    QStringList chosen;
    for (const QString& path : dialog->selectedFiles()) {
        // A name typed into the panel can get past the filter.
        const QFileInfo info(path);
        if (info.isFile() && (allowed.isEmpty() || allowed.contains(info.suffix(), Qt::CaseInsensitive)))
            chosen << path;
    }
    co_return chosen;
}
