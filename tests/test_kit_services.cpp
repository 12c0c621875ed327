/*
 * Tests the storage, file-picker and device-info services against real files in temporary folders,
 * fakes from kit_fakes.h, and the Qt file-dialog plug-ins. Each slot builds an AppFixture, calls
 * the service, passes the returned task to runTask, and checks the value it hands back together
 * with the developer log lines. LogCapture installs a process-wide handler that fills g_log, so it
 * is created after a test's setup and just before the call under test, and only that call's lines
 * are compared. The real-dialog tests call whenPanelOpens before the plug-in, queuing the answer
 * so it runs while the plug-in's panel is open.
 */
#include "app_fixture.h"
#include "kit_fakes.h"
#include "run_task.h"

#include "Services/device_info_services.h"
#include "Services/file_picker_services.h"
#include "Services/storage_services.h"

#include "file_picker/qt_file_picker_plugin.h"
#include "file_selector/qt_file_selector_plugin.h"
#include "plugin_registry.h"
#include "standard_folders/standard_folders_plugin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

using test_support::runTask;

namespace {

// Shared by every test; each LogCapture clears it, so lines from an earlier test never reach a
// later comparison.
QStringList g_log;

// The message type is ignored, so a line of any level in the category is kept; lines from other
// categories are dropped and are not passed on to the previous handler.
void captureLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QByteArray(context.category) == "notewise.dev")
        g_log << message;
}

// Collects the developer log for its lifetime.
struct LogCapture {
    LogCapture() {
        g_log.clear();
        // Without this rule, debug-level lines in the category would be filtered out before they
        // reach the handler.
        QLoggingCategory::setFilterRules(QStringLiteral("notewise.dev.debug=true"));
        // The old handler is kept so that the destructor can put it back when the capture goes out
        // of scope.
        m_previous = qInstallMessageHandler(captureLog);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QtMessageHandler m_previous;
};

// Succeeds only if the open succeeds and every byte is written; WriteOnly truncates an existing
// file, and the file closes when it goes out of scope.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable or missing file yields empty bytes, so it compares equal to an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a user types into the panel's file-name box.
void typeName(QFileDialog* dialog, const QString& text) {
    // This relies on the widget-based dialog, whose file-name box carries this object name; a
    // panel without that child makes the QVERIFY below fail.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // QVERIFY returns only from this helper, so after a failure the caller carries on answering
    // the dialog.
    QVERIFY(edit);
    edit->setText(text);
}

// Answers the open panel that the plug-in shows next, as a user would.
template <class Answer> void whenPanelOpens(const QString& objectName, Answer answer) {
    // The zero-delay timer fires once events are processed again, which happens after the plug-in
    // has shown its panel. Arguments are captured by value because the lambda outlives this call.
    QTimer::singleShot(0, [objectName, answer] {
        // Both the object name and visibility must match, so a hidden dialog or another plug-in's
        // dialog is not answered.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w);
                dialog && dialog->objectName() == objectName && dialog->isVisible()) {
                answer(dialog);
                return;
            }
        // Reached when no matching visible panel exists at the moment the timer fires; QFAIL
        // records the failure and returns from the lambda only.
        QFAIL("no open panel was shown");
    });
}

} // namespace

class TestKitServices : public QObject {
    Q_OBJECT

private slots:
    void foldersComeFromThePlatform() {
        test_support::AppFixture fixture;
        auto& folders = plugin<StandardFoldersPlugin>();
        // Without this check, two empty paths would compare equal and the test would pass.
        QVERIFY(!StorageServices::getAppSupportPath().isEmpty());
        QCOMPARE(StorageServices::getAppSupportPath(), folders.applicationSupport());
        QCOMPARE(StorageServices::getAppCachePath(), folders.cache());
    }

    void storeDataCopiesAndReplaces() {
        test_support::AppFixture fixture;
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("audio-1.m4a"));
        const QString target = dir.filePath(QStringLiteral("kept.m4a"));
        // 3 MiB is 3,145,728 bytes of one value, with byte 17 changed, so a truncated, shifted or
        // partial copy fails the comparison.
        QByteArray audio(3 * 1024 * 1024, '\x5a');
        audio[17] = '\x01';
        QVERIFY(writeFile(source, audio));
        // The target already exists. Comparing it with audio afterwards shows that none of its old
        // bytes remain.
        QVERIFY(writeFile(target, QByteArrayLiteral("an older, longer recording that must be replaced whole")));

        LogCapture log;
        const auto stored = runTask(StorageServices::storeData(source, target));
        QVERIFY(stored.has_value());
        QVERIFY(stored->ok());
        // On success the value is the target path that was passed in.
        QCOMPARE(stored->value(), target);
        QCOMPARE(readFile(target), audio);
        // The source is still present, so storeData copies rather than moves.
        QVERIFY(QFile::exists(source));
        // Exactly one line is logged, with the label and the path joined by "=>=> ".
        QCOMPARE(g_log, QStringList{QStringLiteral("Currently stored in =>=> ") + target});
    }

    void storeDataFailuresReachTheCaller_data() {
        QTest::addColumn<bool>("sourceExists");
        QTest::addColumn<QString>("targetName");
        QTest::newRow("missing source") << false << "copy.m4a";
        QTest::newRow("target is a folder") << true << "folder";
        QTest::newRow("target folder missing") << true << "absent/copy.m4a";
    }

    void storeDataFailuresReachTheCaller() {
        QFETCH(bool, sourceExists);
        QFETCH(QString, targetName);
        test_support::AppFixture fixture;
        QTemporaryDir dir;
        // The folder is made in every row, so in the "target is a folder" row the target path
        // names a directory.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        const QString source = dir.filePath(QStringLiteral("audio.m4a"));
        if (sourceExists)
            QVERIFY(writeFile(source, QByteArrayLiteral("pcm")));

        LogCapture log;
        const auto stored = runTask(StorageServices::storeData(source, dir.filePath(targetName)));
        QVERIFY(stored.has_value());
        QVERIFY(!stored->ok());
        QCOMPARE(stored->error().kind, ApiError::Kind::File);
        // A failed store logs nothing.
        QVERIFY(g_log.isEmpty());
        // Nothing half-written is left beside the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 sourceExists ? QStringList{QStringLiteral("audio.m4a")} : QStringList{});
    }

    void deleteFileTwiceDeletesOnceAndLogsTwice() {
        test_support::AppFixture fixture;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("audio-2.m4a"));
        QVERIFY(writeFile(path, QByteArrayLiteral("x")));
        LogCapture log;
        // deleteFile's result is used as a truth value here, and a later call shows it is true
        // even when nothing was there to delete.
        QVERIFY(runTask(StorageServices::deleteFile(path)));
        QVERIFY(!QFile::exists(path));
        QVERIFY(runTask(StorageServices::deleteFile(path)));
        const QString line = QStringLiteral("Triggered for delete =>=> ") + path;
        // The same line appears once for each call, whether or not the file still existed.
        QCOMPARE(g_log, (QStringList{line, line}));
        // A folder under that name is not a file to delete.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("audio-3.m4a")));
        // A directory at the path is reported as a success, and the check below shows it is left
        // in place.
        QVERIFY(runTask(StorageServices::deleteFile(dir.filePath(QStringLiteral("audio-3.m4a")))));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("audio-3.m4a"))).isDir());
    }

    void selectFilesOffersTheKindsExtensions() {
        test_support::AppFixture fixture;
        test_support::FakeFilePicker picker;
        // As the checks below show, the first call receives the path and the second receives
        // nothing, which stands for a cancelled panel.
        picker.answers = {QStringLiteral("/data/visits/intake.mp3"), std::nullopt};
        FilePickerServices service(&picker);

        LogCapture log;
        const auto audio = runTask(service.selectFiles(true));
        // The outer check is that the task produced a value; the inner one is that a file was
        // chosen.
        QVERIFY(audio && *audio);
        QCOMPARE((*audio)->path, QStringLiteral("/data/visits/intake.mp3"));
        QCOMPARE((*audio)->name, QStringLiteral("intake.mp3"));
        // The names line comes before the paths line, and the name is the last segment of the
        // path.
        QCOMPARE(g_log, (QStringList{QStringLiteral("Given files names =>=> intake.mp3"),
                                     QStringLiteral("Given files paths =>=> /data/visits/intake.mp3")}));

        g_log.clear();
        const auto image = runTask(service.selectFiles(false));
        QVERIFY(image.has_value());
        QVERIFY(!image->has_value());
        QVERIFY(g_log.isEmpty()); // a cancelled panel logs nothing
        // The fake records the extensions of each call in order: true offers the audio kinds and
        // false offers the image kinds.
        QCOMPARE(picker.offered, (QList<QStringList>{{"m4a", "mp3", "wav"}, {"jpg", "png"}}));
    }

    void realPickerFiltersAndAnswers_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("answered");
        QTest::newRow("an audio file") << "talk.wav" << true << true;
        QTest::newRow("upper-case extension") << "TALK.MP3" << true << true;
        // The typed file exists and the panel is accepted, yet the plug-in answers nothing because
        // its extension is not among those offered.
        QTest::newRow("a typed name of another kind") << "notes.txt" << true << false;
        QTest::newRow("cancelled") << "talk.wav" << false << false;
    }

    void realPickerFiltersAndAnswers() {
        QFETCH(QString, chosen);
        QFETCH(bool, accept);
        QFETCH(bool, answered);
        test_support::AppFixture fixture;
        QTemporaryDir dir;
        const QString path = dir.filePath(chosen);
        // The file must exist because the panel's mode accepts only existing files.
        QVERIFY(writeFile(path, QByteArrayLiteral("RIFF")));

        QtFilePickerPlugin picker;
        QStringList filters;
        whenPanelOpens(QStringLiteral("filePickerDialog"), [&filters, path, accept](QFileDialog* dialog) {
            filters = dialog->nameFilters();
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
            // The directory is set before typing, so the bare typed name resolves inside the
            // temporary folder.
            dialog->setDirectory(QFileInfo(path).absolutePath());
            typeName(dialog, QFileInfo(path).fileName());
            if (accept)
                static_cast<QDialog*>(dialog)->accept();
            else
                dialog->reject();
        });
        const auto result =
            runTask(picker.pickFile({QStringLiteral("m4a"), QStringLiteral("mp3"), QStringLiteral("wav")}));
        QVERIFY(result.has_value());
        QCOMPARE(filters.size(), 1);
        // One filter lists all three extensions, separated by spaces.
        QVERIFY(filters.first().contains(QStringLiteral("*.m4a *.mp3 *.wav")));
        QCOMPARE(result->has_value(), answered);
        if (answered)
            QCOMPARE(QFileInfo(**result).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    }

    void realSelectorTakesSeveralImages() {
        test_support::AppFixture fixture;
        QTemporaryDir dir;
        const QStringList names{QStringLiteral("a.png"), QStringLiteral("b.jpg"), QStringLiteral("c.gif")};
        for (const QString& name : names)
            QVERIFY(writeFile(dir.filePath(name), QByteArrayLiteral("img")));

        QtFileSelectorPlugin selector;
        QStringList filters;
        whenPanelOpens(QStringLiteral("fileSelectorDialog"), [&filters, &dir](QFileDialog* dialog) {
            filters = dialog->nameFilters();
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
            dialog->setDirectory(dir.path());
            // Several files are typed as quoted names separated by spaces.
            typeName(dialog, QStringLiteral("\"a.png\" \"b.jpg\" \"c.gif\""));
            static_cast<QDialog*>(dialog)->accept();
        });
        const auto chosen = runTask(selector.openFiles({{QStringLiteral("Images"), {"jpg", "png"}}}));
        QVERIFY(chosen.has_value());
        // A group becomes one filter of the form "Label (*.ext *.ext)".
        QCOMPARE(filters, QStringList{QStringLiteral("Images (*.jpg *.png)")});
        QStringList got;
        for (const QString& path : *chosen)
            got << QFileInfo(path).fileName();
        // The order of the returned paths is not asserted, so the names are sorted before
        // comparing.
        got.sort();
        // The gif got in by its typed name, and is left out.
        QCOMPARE(got, (QStringList{QStringLiteral("a.png"), QStringLiteral("b.jpg")}));
    }

    void deviceIdentity() {
        test_support::AppFixture fixture;
        test_support::FakeDeviceInfo named(QStringLiteral("studio-mac"));
        DeviceInfoServices service(&named);
        // No id is held before the first getAndroidId call; the call stores the id it returns.
        QVERIFY(!service.lastId());
        QCOMPARE(service.getAndroidId(), std::optional<QString>(QStringLiteral("studio-mac")));
        QCOMPARE(service.lastId(), std::optional<QString>(QStringLiteral("studio-mac")));

        // An empty name from the device counts as no id at all.
        test_support::FakeDeviceInfo none{QString()};
        DeviceInfoServices failing(&none);
        QCOMPARE(failing.getAndroidId(), std::optional<QString>());

        // The machine's own description gives something.
        DeviceInfoServices real;
        QVERIFY(real.getAndroidId().has_value());
    }
};

// Provides main(). QApplication is included, so it builds the widget application object the
// dialogs need.
QTEST_MAIN(TestKitServices)
#include "test_kit_services.moc"
