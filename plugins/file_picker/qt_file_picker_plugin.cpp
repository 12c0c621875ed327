#include "file_picker/qt_file_picker_plugin.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace {

bool hasExtension(const QString& path, const QStringList& extensions) {
    return extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

} // namespace

QCoro::Task<std::optional<QString>> QtFilePickerPlugin::pickFile(QStringList extensions) {
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;

    QPointer<QFileDialog> dialog(new QFileDialog(QApplication::activeWindow()));
    dialog->setObjectName(QStringLiteral("filePickerDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
    dialog->open();

    // Deleted by us once read: with delete-on-close the queued resumption would die with the dialog.
    const int answer = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return {};
    dialog->deleteLater();
    if (answer != QDialog::Accepted)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    // A name typed into the panel can get past the filter.
    if (chosen.size() != 1 || !hasExtension(chosen.first(), extensions) || !QFileInfo(chosen.first()).isFile())
        co_return std::nullopt;
    co_return chosen.first();
}
