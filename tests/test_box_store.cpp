/*
 * Tests a key-value store kept as one append-only file of frames, each holding a length, a body
 * and a checksum. The tests drive BoxFile through open, put, remove, clear and close, then check
 * both the exact bytes on disk and what a later opening reads back. Helpers let a test plant exact
 * file contents before opening: textFrame encodes a frame with boxframe's own encoder, and
 * checkedFrame wraps any body with a correct length and checksum. Failures are injected through
 * the sync hook that SyncOverride installs, or through a process file-size limit. Every test works
 * in its own QTemporaryDir, so each starts from an empty folder.
 */
#include "Services/box_file.h"
#include "Services/box_frame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Registers Value with Qt's meta-type system, which lets readsGoldenFrames use it as a QTest data
// column and fetch it with QFETCH.
Q_DECLARE_METATYPE(boxframe::Value)

namespace {

using boxframe::Value;

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one; tests that must tell these apart use QFile::exists or QFileInfo instead.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Truncate replaces any earlier contents. The result is true only when the open succeeds and the
// write reports every byte written.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Builds the bytes of one text put with the same appendFrame the store uses, so expected file
// contents can be composed without hard-coding them.
QByteArray textFrame(const std::string& key, const std::string& text) {
    std::string out;
    const Value value = Value::utf8(text);
    boxframe::appendFrame(out, boxframe::textKey(key), &value);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

// A frame whose checksum is right over whatever body it is given.
QByteArray checkedFrame(const QByteArray& body) {
    QByteArray frame;
    // The length counts its own 4-byte field, the body and the 4-byte checksum, so a 5-byte body
    // gives 13.
    const quint32 length = static_cast<quint32>(4 + body.size() + 4);
    // Written least significant byte first.
    for (int i = 0; i < 4; ++i)
        frame.append(static_cast<char>((length >> (8 * i)) & 0xFF));
    frame.append(body);
    // The checksum covers the length field and the body, which are already in frame at this point,
    // and never covers itself.
    const quint32 crc = boxframe::crc32Of(reinterpret_cast<const std::uint8_t*>(frame.constData()),
                                          static_cast<std::size_t>(frame.size()));
    for (int i = 0; i < 4; ++i)
        frame.append(static_cast<char>((crc >> (8 * i)) & 0xFF));
    return frame;
}

// Returns null instead of failing, so callers can QVERIFY the pointer; the open error's message is
// still logged. The default name "sample" matches the "sample.lock" and "sample.nwbox" names used
// literally further down.
std::unique_ptr<BoxFile> openBox(const QString& folder, const QString& name = QStringLiteral("sample")) {
    auto opened = BoxFile::open(folder, name);
    if (auto* box = std::get_if<std::unique_ptr<BoxFile>>(&opened))
        return std::move(*box);
    qWarning("open failed: %s", qPrintable(std::get<BoxError>(opened).message));
    return nullptr;
}

// Data file path: the folder joined with the box name plus kDataExtension.
QString dataPath(const QString& folder, const QString& name = QStringLiteral("sample")) {
    return QDir(folder).filePath(name + QLatin1String(BoxFile::kDataExtension));
}

// Path of the n-th kept tail from a repair: the data path, kDamagedInfix and n. The tests expect
// the first repair in a folder to use 1.
QString damagedCopyPath(const QString& folder, int n) {
    return dataPath(folder) + QLatin1String(BoxFile::kDamagedInfix) + QString::number(n);
}

const auto kOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const auto kGroupOrOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Masks to the owner read/write and group/other bits only, so other bits of a file's mode do not
// affect comparisons against kOwnerReadWrite.
QFileDevice::Permissions modeOf(const QString& path) {
    return QFileInfo(path).permissions() & (kOwnerReadWrite | kGroupOrOthers);
}

// Restores the system's sync when a test ends, also when it fails half-way.
struct SyncOverride {
    // Installs the replacement for the duration of the object. The destructor passes an empty
    // function, which puts the normal sync back. Copying is deleted so that a single destructor
    // does the reset.
    explicit SyncOverride(BoxFile::SyncFunction sync) { BoxFile::setSyncForTests(std::move(sync)); }
    ~SyncOverride() { BoxFile::setSyncForTests({}); }
    SyncOverride(const SyncOverride&) = delete;
    SyncOverride& operator=(const SyncOverride&) = delete;
};

// Returns the marker strings instead of an empty text, so a failed comparison shows whether the
// key was missing or held another type.
QString textOf(const BoxFile& box, const std::string& key) {
    const Value* value = box.get(key);
    if (!value)
        return QStringLiteral("<absent>");
    if (value->type != boxframe::ValueType::Text)
        return QStringLiteral("<not text>");
    return QString::fromStdString(value->text);
}

// Every key and text of a box, for comparing whole states.
QStringList stateOf(const BoxFile& box) {
    QStringList state;
    // Entries follow the order textKeys returns, and comparisons against fixed lists depend on
    // that order.
    for (const std::string& key : box.textKeys())
        state << QString::fromStdString(key) + QLatin1Char('=') + textOf(box, key);
    return state;
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that the slot of the
// same name runs once each.
class TestBoxStore : public QObject {
    Q_OBJECT

private slots:
    void writesGoldenFrames_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind"); // 0 text, 1 yes/no, 2 deletion
        QTest::addColumn<QByteArray>("expected");
        // expected is a whole frame as the store must write it, compared byte for byte.
        QTest::newRow("key abc with text xy is 20 bytes")
            << "abc" << 0 << QByteArray::fromHex("1400000001036162630402000000787968cd86b9");
        QTest::newRow("yes/no true") << "theme" << 1 << QByteArray::fromHex("1100000001057468656d65030188e7564f");
        QTest::newRow("deletion") << "jwt" << 2 << QByteArray::fromHex("0d00000001036a77744561c54a");
    }

    void writesGoldenFrames() {
        QFETCH(QString, key);
        QFETCH(int, kind);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        auto box = openBox(dir.path());
        QVERIFY(box);
        const std::string k = key.toStdString();
        QByteArray prefix;
        // For a deletion, prefix holds the put frame that had to be written first, so expected is
        // checked only against the bytes the remove appended.
        if (kind == 2) {
            // A deletion is only written for a key that exists.
            QVERIFY(!box->put(k, Value::utf8("x")));
            prefix = readBytes(dataPath(dir.path()));
            QVERIFY(!box->remove({k}));
        } else {
            QVERIFY(!box->put(k, kind == 0 ? Value::utf8("xy") : Value::flag(true)));
        }
        // For the two put rows, prefix stays empty and the file must equal expected exactly.
        QCOMPARE(readBytes(dataPath(dir.path())), prefix + expected);
    }

    void readsGoldenFrames_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Value>("expected");
        QTest::newRow("text") << QByteArray::fromHex("1400000001036162630402000000787968cd86b9") << "abc"
                              << Value::utf8("xy");
        QTest::newRow("yes/no") << QByteArray::fromHex("1100000001057468656d65030188e7564f") << "theme"
                                << Value::flag(true);
        QTest::newRow("integer as a double")
            << QByteArray::fromHex("1400000001016e010000000000001c40ae9678cc") << "n" << Value::integer(7);
        QTest::newRow("real") << QByteArray::fromHex("1400000001017202000000000000044054537c4a") << "r"
                              << Value::real(2.5);
        QTest::newRow("none") << QByteArray::fromHex("0c00000001017a000856235e") << "z" << Value::none();
    }

    // The reverse of writesGoldenFrames: the frame bytes are planted as the whole file, and the
    // store must decode them to the row's value.
    void readsGoldenFrames() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, key);
        QFETCH(Value, expected);
        QTemporaryDir dir;
        QVERIFY(writeBytes(dataPath(dir.path()), bytes));
        auto box = openBox(dir.path());
        QVERIFY(box);
        const Value* value = box->get(key.toStdString());
        QVERIFY(value);
        // Compares the decoded value with the expected one using Value's own equality.
        QVERIFY(*value == expected);
        QCOMPARE(readBytes(dataPath(dir.path())), bytes); // nothing to repair
    }

    // Two frames, a put of "abc" followed by its deletion, must leave no live key after opening.
    void deletionFrameRemovesKeyOnReopen() {
        QTemporaryDir dir;
        QByteArray bytes = QByteArray::fromHex("1400000001036162630402000000787968cd86b9");
        bytes += checkedFrame(QByteArray::fromHex("0103616263")); // deletion of "abc"
        QVERIFY(writeBytes(dataPath(dir.path()), bytes));
        auto box = openBox(dir.path());
        QVERIFY(box);
        QVERIFY(!box->contains("abc"));
        // The file holds two frames and no live key, and the store counts 1 obsolete frame.
        QCOMPARE(box->obsoleteFrames(), 1);
    }

    void repairsAtFirstDamagedFrame_data() {
        QTest::addColumn<QByteArray>("damagedTail");
        // A good frame after the damage is lost too: nothing past the first bad frame can be trusted.
        QTest::addColumn<bool>("goodFrameAfter");
        // Both damaged variants start from a valid frame. flipped changes the lowest bit of the
        // final byte, which lies in the checksum.
        const QByteArray good = textFrame("b", "two");
        QByteArray flipped = good;
        flipped[flipped.size() - 1] = static_cast<char>(flipped.at(flipped.size() - 1) ^ 0x01);
        QByteArray tooLong = good;
        // The first two length bytes are rewritten while bytes 2 and 3 are kept from the good
        // frame.
        tooLong[0] = static_cast<char>(0x00);
        tooLong[1] = static_cast<char>(0x10); // 4096 bytes claimed
        QTest::newRow("last frame's checksum flipped") << flipped << false;
        QTest::newRow("checksum flipped before a good frame") << flipped << true;
        // Cutting 3 bytes leaves the length field intact but claiming more bytes than remain.
        QTest::newRow("tail cut short") << good.left(good.size() - 3) << false;
        QTest::newRow("fewer than 4 bytes left") << good.left(2) << false;
        QTest::newRow("length below 8") << QByteArray::fromHex("07000000616263") << true;
        QTest::newRow("length beyond the end") << tooLong << false;
        // The checksum matches, but what it protects cannot be read inside the frame.
        QTest::newRow("unknown value type") << checkedFrame(QByteArray::fromHex("0101620501")) << true;
        QTest::newRow("text count past the frame")
            << checkedFrame(QByteArray::fromHex("010162046400000074776f")) << true;
        QTest::newRow("unknown key type") << checkedFrame(QByteArray::fromHex("07016204")) << true;
        QTest::newRow("value bytes left over") << checkedFrame(QByteArray::fromHex("01016203010000")) << true;
    }

    // The file is one intact frame followed by the damaged tail and, for some rows, a valid frame
    // after it. Opening must keep only the intact frame and move everything from the first bad
    // byte onward into a numbered copy.
    void repairsAtFirstDamagedFrame() {
        QFETCH(QByteArray, damagedTail);
        QFETCH(bool, goodFrameAfter);
        QTemporaryDir dir;
        const QByteArray intact = textFrame("a", "one");
        const QByteArray tail = damagedTail + (goodFrameAfter ? textFrame("c", "three") : QByteArray());
        QVERIFY(writeBytes(dataPath(dir.path()), intact + tail));
        {
            auto box = openBox(dir.path());
            QVERIFY(box);
            // Only "a" survives, even for rows whose tail ends with the valid frame for "c".
            QCOMPARE(stateOf(*box), QStringList{QStringLiteral("a=one")});
            // The data file has been cut back to exactly the intact frame.
            QCOMPARE(readBytes(dataPath(dir.path())), intact);
            // What the cut dropped is kept beside the box, for the owner only.
            QCOMPARE(readBytes(damagedCopyPath(dir.path(), 1)), tail);
            QCOMPARE(modeOf(damagedCopyPath(dir.path(), 1)), kOwnerReadWrite);
            // Appending continues at the cut, so the next opening keeps the new frame.
            QVERIFY(!box->put("d", Value::utf8("four")));
        }
        // The reopened box must hold both the intact frame and the put written after the repair,
        // with nothing recovered from the dropped tail.
        auto reopened = openBox(dir.path());
        QVERIFY(reopened);
        QCOMPARE(stateOf(*reopened), (QStringList{QStringLiteral("a=one"), QStringLiteral("d=four")}));
    }

    // A copy numbered 1 already exists, so the repair must choose the next free number, 2, and
    // leave the earlier file untouched. The single stray byte after the intact frame is fewer than
    // the 4 bytes a length field needs.
    void laterRepairKeepsEarlierCopies() {
        QTemporaryDir dir;
        QVERIFY(writeBytes(damagedCopyPath(dir.path(), 1), "an earlier copy"));
        const QByteArray intact = textFrame("a", "one");
        QVERIFY(writeBytes(dataPath(dir.path()), intact + "\x07"));
        QVERIFY(openBox(dir.path()));
        QCOMPARE(readBytes(damagedCopyPath(dir.path(), 1)), QByteArray("an earlier copy"));
        QCOMPARE(readBytes(damagedCopyPath(dir.path(), 2)), QByteArray("\x07"));
        QCOMPARE(readBytes(dataPath(dir.path())), intact);
    }

    void cutLastWriteReopensWithStateBefore_data() {
        QTest::addColumn<bool>("lastWriteIsDeletion");
        QTest::newRow("last write a put") << false;
        QTest::newRow("last write a deletion") << true;
    }

    // Simulates a crash during the last append: the file is cut at every length from the old size
    // up to one byte short of the new size. Each cut must reopen with the state from before that
    // write and be repaired back to exactly the old bytes.
    void cutLastWriteReopensWithStateBefore() {
        QFETCH(bool, lastWriteIsDeletion);
        QTemporaryDir dir;
        QStringList before;
        QByteArray oldBytes;
        QByteArray newBytes;
        {
            auto box = openBox(dir.path());
            QVERIFY(box);
            QVERIFY(!box->put("jwt", Value::utf8("first")));
            QVERIFY(!box->put("theme", Value::flag(false)));
            QVERIFY(!box->put("jwt", Value::utf8("second")));
            before = stateOf(*box);
            oldBytes = readBytes(dataPath(dir.path()));
            if (lastWriteIsDeletion)
                QVERIFY(!box->remove({"jwt"}));
            else
                QVERIFY(!box->put("userData", Value::utf8(R"({"provider_id":"12"})")));
            newBytes = readBytes(dataPath(dir.path()));
        }
        // Guarantees the loop below runs at least once; otherwise the test would pass without
        // checking anything.
        QVERIFY(newBytes.size() > oldBytes.size());
        for (qsizetype cut = oldBytes.size(); cut < newBytes.size(); ++cut) {
            // A fresh folder for each cut, so damaged copies left by earlier cuts cannot affect
            // the next one.
            QTemporaryDir crashed;
            QVERIFY(writeBytes(dataPath(crashed.path()), newBytes.left(cut)));
            auto box = openBox(crashed.path());
            QVERIFY(box);
            QCOMPARE(stateOf(*box), before);
            QCOMPARE(readBytes(dataPath(crashed.path())), oldBytes);
        }
    }

    // The values run from 101 to 161, all three characters long, so every "k" frame has the same
    // size as textFrame("k", "161"), which the size check below relies on. After 61 puts of "k",
    // the first 60 are obsolete.
    void compactsAtSixtySecondWrite() {
        QTemporaryDir dir;
        const QByteArray other = textFrame("a", "kept");
        {
            auto box = openBox(dir.path());
            QVERIFY(box);
            QVERIFY(!box->put("a", Value::utf8("kept")));
            for (int i = 1; i <= 61; ++i)
                QVERIFY(!box->put("k", Value::utf8(QByteArray::number(i + 100).toStdString())));
            QCOMPARE(box->obsoleteFrames(), 60);
            // The file size shows no compaction has happened yet: one "a" frame plus 61
            // equal-sized "k" frames.
            QCOMPARE(readBytes(dataPath(dir.path())).size(), other.size() + 61 * textFrame("k", "161").size());

            // With 60 obsolete frames already present, this put ends with the file rewritten to
            // hold only the live frames.
            QVERIFY(!box->put("k", Value::utf8("162")));
            QCOMPARE(box->obsoleteFrames(), 0);
            // Live frames byte for byte, in their order in the file.
            QCOMPARE(readBytes(dataPath(dir.path())), other + textFrame("k", "162"));
            // The compaction file, the data path with a trailing 'c', must not outlive the
            // compaction.
            QVERIFY(!QFile::exists(dataPath(dir.path()) + QLatin1Char('c')));

            // Writes after the compaction land after the copied frames.
            QVERIFY(!box->put("z", Value::flag(true)));
        }
        auto reopened = openBox(dir.path());
        QVERIFY(reopened);
        QCOMPARE(textOf(*reopened, "a"), QStringLiteral("kept"));
        QCOMPARE(textOf(*reopened, "k"), QStringLiteral("162"));
        // The yes/no value written after compaction reads back as true.
        QVERIFY(reopened->get("z") && reopened->get("z")->yesNo);
        QCOMPARE(reopened->obsoleteFrames(), 0);
    }

    void resolvesCompactionFileOnOpen_data() {
        QTest::addColumn<bool>("dataFileExists");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lone compaction file is restored") << false << "from compaction";
        QTest::newRow("compaction file beside data file is dropped") << true << "from data";
    }

    // A compaction file left by an interrupted compaction is resolved when the box is opened.
    // Alone, it becomes the data file. Beside an existing data file, it is deleted and the data
    // file wins. In both cases only the data file remains.
    void resolvesCompactionFileOnOpen() {
        QFETCH(bool, dataFileExists);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dataPath(dir.path());
        QVERIFY(writeBytes(path + QLatin1Char('c'), textFrame("k", "from compaction")));
        if (dataFileExists)
            QVERIFY(writeBytes(path, textFrame("k", "from data")));
        auto box = openBox(dir.path());
        QVERIFY(box);
        QCOMPARE(textOf(*box, "k"), expected);
        QVERIFY(QFile::exists(path));
        QVERIFY(!QFile::exists(path + QLatin1Char('c')));
    }

    // clear must truncate the file to zero bytes rather than append deletion frames, and an empty
    // file must reopen as an empty box.
    void emptyingLeavesZeroByteFile() {
        QTemporaryDir dir;
        {
            auto box = openBox(dir.path());
            QVERIFY(box);
            QVERIFY(!box->put("a", Value::utf8("1")));
            QVERIFY(!box->put("b", Value::flag(true)));
            QVERIFY(!box->clear());
            QCOMPARE(box->liveKeys(), 0);
            QCOMPARE(QFileInfo(dataPath(dir.path())).size(), 0);
        }
        auto reopened = openBox(dir.path());
        QVERIFY(reopened);
        QCOMPARE(reopened->liveKeys(), 0);
    }

    // While a box is open, its lock file exists and a second opening fails with Kind::Locked, here
    // even when the name is given in upper case. close removes the lock, after which opening works
    // again.
    void secondOpenOfOpenBoxFails() {
        QTemporaryDir dir;
        auto first = openBox(dir.path());
        QVERIFY(first);
        const QString lockPath = QDir(dir.path()).filePath(QStringLiteral("sample.lock"));
        QVERIFY(QFile::exists(lockPath));

        auto second = BoxFile::open(dir.path(), QStringLiteral("SAMPLE"));
        QVERIFY(std::holds_alternative<BoxError>(second));
        QCOMPARE(std::get<BoxError>(second).kind, BoxError::Kind::Locked);

        first->close();
        QVERIFY(!QFile::exists(lockPath));
        QVERIFY(openBox(dir.path()));
    }

    // A put that the kernel only partly writes must leave both the file and memory as they were.
    // Later writes must still be appended in the right place.
    void failedShortWriteLeavesFileAndMemoryAsBefore() {
        QTemporaryDir dir;
        {
            auto box = openBox(dir.path());
            QVERIFY(box);
            QVERIFY(!box->put("k", Value::utf8("old")));
            const QByteArray before = readBytes(dataPath(dir.path()));

            // A file-size limit a few bytes past the end: the kernel takes part of the frame, then refuses.
            std::signal(SIGXFSZ, SIG_IGN);
            // The old limit is saved so it can be restored as soon as the put returns.
            rlimit saved{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
            rlimit limited = saved;
            // The limit is set 5 bytes past the current end, so the kernel writes at most 5 bytes
            // of the new frame and then fails. SIGXFSZ is ignored above so that this failure
            // returns an error instead of ending the process.
            limited.rlim_cur = static_cast<rlim_t>(before.size() + 5);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
            const std::optional<BoxError> error = box->put("k", Value::utf8("a much longer new value"));
            // Restored before any check, so a failing QVERIFY cannot leave the limit in place for
            // later tests.
            setrlimit(RLIMIT_FSIZE, &saved);

            QVERIFY(error);
            QCOMPARE(error->kind, BoxError::Kind::Io);
            QCOMPARE(readBytes(dataPath(dir.path())), before);
            QCOMPARE(textOf(*box, "k"), QStringLiteral("old"));
            // The failed put did not count the old "k" frame as superseded.
            QCOMPARE(box->obsoleteFrames(), 0);

            QVERIFY(!box->put("next", Value::utf8("written after the failure")));
        }
        // Reopening proves the partial bytes were removed from the file and the next frame was
        // written after the old one.
        auto reopened = openBox(dir.path());
        QVERIFY(reopened);
        QCOMPARE(stateOf(*reopened),
                 (QStringList{QStringLiteral("k=old"), QStringLiteral("next=written after the failure")}));
    }

    // A 256-byte key is refused with Kind::Invalid before anything reaches the file.
    void refusesKeysTheFormatCannotHold() {
        QTemporaryDir dir;
        auto box = openBox(dir.path());
        QVERIFY(box);
        const std::optional<BoxError> error = box->put(std::string(256, 'k'), Value::utf8("v"));
        QVERIFY(error);
        QCOMPARE(error->kind, BoxError::Kind::Invalid);
        QCOMPARE(QFileInfo(dataPath(dir.path())).size(), 0);
    }

    void failedSyncReachesTheWriter_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("folderFails"); // else the data file's own sync fails
        QTest::addColumn<int>("kind");
        QTest::newRow("put whose frame is not on the disk") << "put" << false << int(BoxError::Kind::Io);
        QTest::newRow("deletion whose frame is not on the disk") << "remove" << false << int(BoxError::Kind::Io);
        QTest::newRow("emptying that is not on the disk") << "clear" << false << int(BoxError::Kind::Io);
        QTest::newRow("compaction whose rename is not on the disk")
            << "compact" << true << int(BoxError::Kind::Unsynced);
    }

    // Installs a sync hook that fails either folder syncs or data-file syncs, then checks the
    // error kind and what the box holds. The hook receives a descriptor and a flag for folder
    // syncs, and its result reports success.
    void failedSyncReachesTheWriter() {
        QFETCH(QString, operation);
        QFETCH(bool, folderFails);
        QFETCH(int, kind);
        QTemporaryDir dir;
        QStringList expected;
        {
            auto box = openBox(dir.path());
            QVERIFY(box);
            QVERIFY(!box->put("k", Value::utf8("old")));
            // Sixty more identical puts give 60 obsolete frames, so the put below runs into
            // compaction, as in compactsAtSixtySecondWrite.
            if (operation == QLatin1String("compact"))
                for (int i = 0; i < 60; ++i)
                    QVERIFY(!box->put("k", Value::utf8("old")));
            const QByteArray before = readBytes(dataPath(dir.path()));
            const QStringList stateBefore = stateOf(*box);

            std::optional<BoxError> error;
            {
                // When folderFails is true, only folder syncs fail, which is where the
                // compaction's rename is made durable; otherwise only the data file's own syncs
                // fail.
                SyncOverride failing([folderFails](int, bool folder) { return folder != folderFails; });
                if (operation == QLatin1String("remove"))
                    error = box->remove({"k"});
                else if (operation == QLatin1String("clear"))
                    error = box->clear();
                else
                    error = box->put("k", Value::utf8("new"));
            }
            QVERIFY(error);
            QCOMPARE(int(error->kind), kind);
            if (operation == QLatin1String("compact")) {
                // The write itself is kept; only its durability is in doubt.
                QCOMPARE(box->obsoleteFrames(), 0);
                expected = QStringList{QStringLiteral("k=new")};
            } else if (operation == QLatin1String("clear")) {
                // Memory follows the file, which is empty now.
                QCOMPARE(box->liveKeys(), 0);
            } else {
                // A failed file sync on put or remove leaves the file bytes and the in-memory
                // state exactly as before.
                QCOMPARE(readBytes(dataPath(dir.path())), before);
                QCOMPARE(stateOf(*box), stateBefore);
                expected = stateBefore;
            }
            QCOMPARE(stateOf(*box), expected);
            // Whatever failed, the box must keep accepting writes, and the reopened state must
            // match memory plus this put.
            QVERIFY(!box->put("next", Value::utf8("after")));
            expected << QStringLiteral("next=after");
        }
        auto reopened = openBox(dir.path());
        QVERIFY(reopened);
        QCOMPARE(stateOf(*reopened), expected);
    }

    void refusesLinksAndOtherFiles_data() {
        QTest::addColumn<QString>("file"); // the box's file that is not a regular file
        QTest::addColumn<QString>("kind");
        QTest::newRow("data file links to another file") << "sample.nwbox"
                                                         << "link";
        QTest::newRow("data file is a dangling link") << "sample.nwbox"
                                                      << "dangling";
        QTest::newRow("lock file links to another file") << "sample.lock"
                                                         << "link";
        QTest::newRow("lone compaction file is a link") << "sample.nwboxc"
                                                        << "link";
        QTest::newRow("data file is a pipe") << "sample.nwbox"
                                             << "fifo";
        QTest::newRow("data file is a folder") << "sample.nwbox"
                                               << "folder";
    }

    // Puts a symbolic link, FIFO or folder where one of the box's files should be, then opens.
    // Opening must fail with a message containing "not a regular file", must not create a dangling
    // link's target, and must not change a link's target file.
    void refusesLinksAndOtherFiles() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        // Contents that a store following the link would misread or overwrite; the check below
        // requires them unchanged.
        const QByteArray precious = textFrame("k", "someone else's") + "and more";
        const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("target"));
        if (kind != QLatin1String("dangling"))
            QVERIFY(writeBytes(target, precious));
        // Encoded to the local 8-bit form because mkfifo and symlink take C strings.
        const QByteArray path = QFile::encodeName(QDir(dir.path()).filePath(file));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(QFile::decodeName(path)));
        else
            QCOMPARE(::symlink(QFile::encodeName(target).constData(), path.constData()), 0);

        auto opened = BoxFile::open(dir.path(), QStringLiteral("sample"));
        QVERIFY(std::holds_alternative<BoxError>(opened));
        const QString message = std::get<BoxError>(opened).message;
        QVERIFY2(message.contains(QStringLiteral("not a regular file")), qPrintable(message));
        if (kind == QLatin1String("dangling"))
            QVERIFY(!QFile::exists(target));
        else if (kind == QLatin1String("link"))
            QCOMPARE(readBytes(target), precious);
    }

    // A link planted at the compaction path after opening must not be followed when compaction
    // writes its file. Sixty-two puts of "k" compact, so the data file ends with only the last
    // frame, and the target stays as it was.
    void compactionNeverWritesThroughALink() {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("target"));
        QVERIFY(writeBytes(target, "someone else's file"));
        auto box = openBox(dir.path());
        QVERIFY(box);
        // Planted after the opening, which would have dropped it.
        QVERIFY(QFile::link(target, dataPath(dir.path()) + QLatin1Char('c')));
        for (int i = 0; i < 62; ++i)
            QVERIFY(!box->put("k", Value::utf8(std::to_string(i))));
        QCOMPARE(box->obsoleteFrames(), 0);
        QCOMPARE(readBytes(dataPath(dir.path())), textFrame("k", "61"));
        QCOMPARE(readBytes(target), QByteArray("someone else's file"));
        // After compaction, the data file is a regular file and not the planted link renamed into
        // its place.
        QVERIFY(!QFileInfo(dataPath(dir.path())).isSymLink());
    }

    // Opening in a folder that does not exist yet creates the nested folders. The data and lock
    // files must carry only owner read and write, and the folder itself no group or other bits.
    void filesAreOwnerOnly() {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("created/store"));
        auto box = openBox(folder);
        QVERIFY(box);
        QVERIFY(!box->put("k", Value::utf8("v")));
        const auto ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(dataPath(folder)).permissions() & (ownerReadWrite | others), ownerReadWrite);
        QCOMPARE(QFileInfo(QDir(folder).filePath(QStringLiteral("sample.lock"))).permissions() &
                     (ownerReadWrite | others),
                 ownerReadWrite);
        QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
    }
};

// GUILESS main: the store tests need an event loop but no widgets.
QTEST_GUILESS_MAIN(TestBoxStore)
#include "test_box_store.moc"
