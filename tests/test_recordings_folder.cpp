/*
 * Checks RecordingsFolder against a temporary root. The recordings folder and each new file must
 * carry no group or other permission bits, and createFile accepts only bare names that do not
 * already exist. remove deletes only files that really sit inside the folder. init() gives each
 * test a fresh temporary directory and registers a folders plugin whose four overridden locations
 * all point at it.
 */
#include "Services/recordings_folder.h"
#include "plugin_registry.h"
#include "standard_folders/standard_folders_plugin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// All four overridden locations return the same root, so whichever one RecordingsFolder asks for
// lands inside the temporary directory.
class DataFolder final : public StandardFoldersPlugin {
public:
    explicit DataFolder(QString root)
        : m_root(std::move(root)) {}
    QString documents() const override { return m_root; }
    QString temporary() const override { return m_root; }
    QString applicationSupport() const override { return m_root; }
    QString cache() const override { return m_root; }

private:
    QString m_root;
};

// Writes five bytes and aborts the whole run if that fails, because the later checks depend on the
// file being there.
QString writeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("audio") != 5)
        qFatal("cannot write a sample file");
    return path;
}

} // namespace

class TestRecordingsFolder : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function. Replacing m_root deletes the previous temporary directory,
    // and clearing the registry keeps an earlier plugin from answering.
    void init() {
        m_root = std::make_unique<QTemporaryDir>();
        pluginRegistry().clear();
        pluginRegistry().registerPlugin<StandardFoldersPlugin>(QStringLiteral("DataFolder"),
                                                               std::make_unique<DataFolder>(m_root->path()));
    }

    void folderAndFilesAreOwnerOnly() {
        // A folder left readable by an older build is narrowed, not trusted.
        QDir(m_root->path()).mkpath(QStringLiteral("recordings"));
        QFile::setPermissions(m_root->filePath(QStringLiteral("recordings")),
                              QFileDevice::Permissions(0x7755)); // rwxr-xr-x in Qt's notation
        const std::optional<QString> folder = RecordingsFolder::path();
        QVERIFY(folder);
        // 0x0077 masks the group and other bits in Qt's permission flags. All of them must be
        // clear on the folder, even though it was created wider.
        QCOMPARE(QFileInfo(*folder).permissions() & 0x0077, QFileDevice::Permissions());

        const std::optional<QString> file = RecordingsFolder::createFile(QStringLiteral("2024_03_05_14_07_09.m4a"));
        QVERIFY(file);
        // The new file must sit directly in the folder that path() reports.
        QCOMPARE(QFileInfo(*file).absolutePath(), *folder);
        QCOMPARE(QFileInfo(*file).permissions() & 0x0077, QFileDevice::Permissions());
        // The same name again would hand out a recording already under way.
        QVERIFY(!RecordingsFolder::createFile(QStringLiteral("2024_03_05_14_07_09.m4a")));
    }

    void onlyBareNamesAreCreated_data() {
        QTest::addColumn<QString>("name");
        // Each name contains a separator, is the parent reference, or is empty. The test also
        // checks that nothing named escape.m4a appeared beside the recordings folder.
        QTest::newRow("parent folder") << QStringLiteral("../escape.m4a");
        QTest::newRow("sub folder") << QStringLiteral("sub/file.m4a");
        QTest::newRow("backslash") << QStringLiteral("..\\escape.m4a");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("empty") << QString();
    }
    void onlyBareNamesAreCreated() {
        QFETCH(QString, name);
        QVERIFY(!RecordingsFolder::createFile(name));
        QVERIFY(!QFile::exists(m_root->filePath(QStringLiteral("escape.m4a"))));
    }

    void deletesOnlyItsOwnFiles() {
        const QString own = *RecordingsFolder::createFile(QStringLiteral("own.m4a"));
        // The picked file lies in the temporary root, outside the recordings folder.
        const QString picked = writeFile(m_root->filePath(QStringLiteral("picked.m4a")));
        const QString folder = *RecordingsFolder::path();
        // A link inside the folder that points at a picked file must not delete the picked file.
        const QString link = QDir(folder).filePath(QStringLiteral("link.m4a"));
        QVERIFY(QFile::link(picked, link));
        // This path starts in the folder but climbs back out to the picked file through a parent
        // reference.
        const QString dotted = folder + QStringLiteral("/../picked.m4a");

        QVERIFY(!RecordingsFolder::remove(picked));
        QVERIFY(!RecordingsFolder::remove(link));
        QVERIFY(!RecordingsFolder::remove(dotted));
        // A name that does not exist inside the folder must also report failure.
        QVERIFY(!RecordingsFolder::remove(QDir(folder).filePath(QStringLiteral("missing.m4a"))));
        QVERIFY(QFile::exists(picked));

        // Only the file that createFile made is removed, and that removal returns true.
        QVERIFY(RecordingsFolder::remove(own));
        QVERIFY(!QFile::exists(own));
    }

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

QTEST_GUILESS_MAIN(TestRecordingsFolder)
#include "test_recordings_folder.moc"
