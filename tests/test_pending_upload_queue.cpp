/*
 * Tests PendingUploadQueue, which keeps upload entries as a JSON array under kKey in a BoxFile and
 * serves reads from an in-memory copy. A store or remove changes that copy at once, then syncs the
 * box on another thread, and overlapping operations complete in the order they were called.
 * Removing an entry also deletes its recording through the injected FileDeleter, unless the entry
 * was picked or has no path. The tests cover restarts over the same folder, damaged stored text
 * that is set aside under kUnreadablePrefix keys, syncs refused through BoxFile::setSyncForTests,
 * and the single-run guard of startRun. Each test gets a fresh temporary folder in init, and
 * cleanup clears the sync hook.
 */
#include "queue_entries.h"
#include "run_task.h"

#include "Services/box_file.h"
#include "Services/pending_upload_queue.h"
#include "Services/storage_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <qcoro/qcorotimer.h>

#include <atomic>
#include <chrono>

using test_support::runTask;

namespace {

// Box name shared by every QueueOnDisk, so a queue reopened over the same folder reads what the
// earlier one wrote.
const QString kBoxName = QStringLiteral("pendingUploadAudio");

// picked marks a file chosen by the user rather than recorded; removal leaves such a file on disk.
UploadAudioModel entry(const QString& name, const std::optional<QString>& recordedPath = std::nullopt,
                       bool picked = false) {
    return test_support::queueEntry(name, recordedPath, picked);
}

QStringList namesOf(const QList<UploadAudioModel>& entries) {
    QStringList names;
    for (const UploadAudioModel& e : entries)
        names << e.patientName;
    return names;
}

// Writes a small file so the tests can check whether a removal deleted it. The path is returned
// even if the open failed.
QString makeFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("audio");
    return path;
}

// Compact JSON array in the form the queue stores under kKey; used to build damaged texts and to
// compare disk contents.
QByteArray queueText(const QList<UploadAudioModel>& entries) {
    QJsonArray array;
    for (const UploadAudioModel& e : entries)
        array.append(e.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// A deleter that takes its time, so that overlapping queue operations would interleave if nothing ordered them.
QCoro::Task<> slowDelete(QString path) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    QFile::remove(path);
}

// The queue over its own box file in a folder of the test, as the store sets it up.
struct QueueOnDisk {
    // If BoxFile::open fails, the variant holds no box, box stays null, and the queue gets a null
    // box.
    explicit QueueOnDisk(const QString& folder, PendingUploadQueue::FileDeleter deleter = &StorageServices::deleteFile)
        : queue(std::move(deleter)) {
        auto opened = BoxFile::open(folder, kBoxName);
        if (auto* file = std::get_if<std::unique_ptr<BoxFile>>(&opened))
            box = std::move(*file);
        queue.setBox(box.get());
    }

    // Declared before queue, so the box outlives the queue, which holds a raw pointer to it.
    std::unique_ptr<BoxFile> box;
    PendingUploadQueue queue;
};

} // namespace

class TestPendingUploadQueue : public QObject {
    Q_OBJECT

private:
    // Created in init and deleted in cleanup, so folder() is valid only while a test runs.
    QTemporaryDir* m_dir = nullptr;

    QString folder() const { return m_dir->path(); }
    // Creates the file in the test folder and returns its full path.
    QString file(const QString& name) const { return makeFile(QDir(folder()).filePath(name)); }

private slots:
    void init() { m_dir = new QTemporaryDir; }

    void cleanup() {
        // Clears any sync hook before the folder goes, so a test that failed midway cannot leave
        // its hook for the next test.
        BoxFile::setSyncForTests({});
        delete m_dir;
        m_dir = nullptr;
    }

    // With no box set, a store answers false and does not even keep the entry in memory.
    void withoutItsBoxNothingIsStored() {
        PendingUploadQueue queue(&StorageServices::deleteFile);
        QCOMPARE(runTask(queue.storePendingUploadAudios(entry(QStringLiteral("a")))), std::optional(false));
        QVERIFY(queue.getPendingUploadAudios().isEmpty());
    }

    // Closing the first scope destroys that queue and its box, so the reopened queue must read a,
    // b, c from disk.
    void appendsInOrderAndSurvivesARestart() {
        {
            QueueOnDisk disk(folder());
            QVERIFY(disk.box);
            for (const char* name : {"a", "b", "c"})
                QCOMPARE(runTask(disk.queue.storePendingUploadAudios(entry(QLatin1String(name)))), std::optional(true));
            QCOMPARE(namesOf(disk.queue.getPendingUploadAudios()), (QStringList{"a", "b", "c"}));
        }
        QueueOnDisk reopened(folder());
        const QList<UploadAudioModel> entries = reopened.queue.getPendingUploadAudios();
        QCOMPARE(namesOf(entries), (QStringList{"a", "b", "c"}));
        // The first entry reads back with the same JSON it was stored with.
        QCOMPARE(entries.first().toJson(), entry(QStringLiteral("a")).toJson());
    }

    // The recording is deleted only when the head entry has a path and was not picked.
    void removeHead_data() {
        QTest::addColumn<bool>("hasPath");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<bool>("fileStays");
        QTest::newRow("recording made here is deleted") << true << false << false;
        QTest::newRow("picked file stays") << true << true << true;
        QTest::newRow("head without a path deletes nothing") << false << false << true;
    }

    void removeHead() {
        QFETCH(bool, hasPath);
        QFETCH(bool, picked);
        QFETCH(bool, fileStays);
        const QString headFile = file(QStringLiteral("head.m4a"));
        const QString secondFile = file(QStringLiteral("second.m4a"));
        QueueOnDisk disk(folder());
        QVERIFY(runTask(disk.queue.storePendingUploadAudios(
                            entry(QStringLiteral("head"), hasPath ? std::optional(headFile) : std::nullopt, picked)))
                    .value_or(false));
        QVERIFY(
            runTask(disk.queue.storePendingUploadAudios(entry(QStringLiteral("second"), secondFile))).value_or(false));

        // Removing without arguments takes the head entry only; the second entry and its file
        // stay.
        QCOMPARE(runTask(disk.queue.removePendingUploadAudio()), std::optional(true));
        QCOMPARE(namesOf(disk.queue.getPendingUploadAudios()), QStringList{QStringLiteral("second")});
        QCOMPARE(QFile::exists(headFile), fileStays);
        QVERIFY(QFile::exists(secondFile));
    }

    // An empty queue still answers true and writes "[]" under kKey, and it deletes no file.
    void removeFromEmptyQueueWritesEmptyList() {
        const QString unrelated = file(QStringLiteral("other.m4a"));
        QueueOnDisk disk(folder());
        QCOMPARE(runTask(disk.queue.removePendingUploadAudio()), std::optional(true));
        QVERIFY(disk.queue.getPendingUploadAudios().isEmpty());
        const boxframe::Value* stored = disk.box->get(PendingUploadQueue::kKey);
        QVERIFY(stored && *stored == boxframe::Value::utf8("[]"));
        QVERIFY(QFile::exists(unrelated));
    }

    // Entries a, b and c are stored, then three operations start before any finishes: remove a
    // (slow delete), append d, remove b. If the operations ran out of order, the second removal
    // could take a again or d could be lost. In call order, the queue ends as c, d, with a.m4a and
    // b.m4a deleted and c.m4a kept.
    void operationsRunInCallOrder() {
        QStringList files;
        for (const char* name : {"a", "b", "c"})
            files << file(QLatin1String(name) + QLatin1String(".m4a"));
        QueueOnDisk disk(folder(), &slowDelete);
        for (int i = 0; i < 3; ++i)
            QVERIFY(runTask(disk.queue.storePendingUploadAudios(entry(QFileInfo(files[i]).baseName(), files[i])))
                        .value_or(false));

        // Started together, as two upload runs and a new offline recording would.
        auto first = disk.queue.removePendingUploadAudio();
        auto append = disk.queue.storePendingUploadAudios(entry(QStringLiteral("d")));
        auto second = disk.queue.removePendingUploadAudio();
        QCOMPARE(runTask(std::move(first)), std::optional(true));
        QCOMPARE(runTask(std::move(append)), std::optional(true));
        QCOMPARE(runTask(std::move(second)), std::optional(true));

        QCOMPARE(namesOf(disk.queue.getPendingUploadAudios()), (QStringList{"c", "d"}));
        QVERIFY(!QFile::exists(files[0]));
        QVERIFY(!QFile::exists(files[1]));
        QVERIFY(QFile::exists(files[2]));
    }

    // Removal matches entries by identity, not by position in the queue.
    void removesGivenEntriesByIdentity() {
        const QString a = file(QStringLiteral("a.m4a"));
        const QString b = file(QStringLiteral("b.m4a"));
        const QString c = file(QStringLiteral("c.m4a"));
        QueueOnDisk disk(folder());
        PendingUploadQueue& queue = disk.queue;
        QVERIFY(runTask(queue.storePendingUploadAudios(entry(QStringLiteral("a"), a))).value_or(false));
        QVERIFY(runTask(queue.storePendingUploadAudios(entry(QStringLiteral("b"), b))).value_or(false));
        QVERIFY(runTask(queue.storePendingUploadAudios(entry(QStringLiteral("c"), c, true))).value_or(false));

        // The upload run read the queue; a recording was queued after that; the first and third were sent.
        const QList<UploadAudioModel> sent = queue.getPendingUploadAudios();
        QVERIFY(runTask(queue.storePendingUploadAudios(entry(QStringLiteral("d")))).value_or(false));
        // The snapshot's first and third entries are removed, leaving b and the later-added d. c
        // is picked, so its file stays.
        QCOMPARE(runTask(queue.removePendingUploadAudios({sent[0], sent[2]})), std::optional(true));

        QCOMPARE(namesOf(queue.getPendingUploadAudios()), (QStringList{"b", "d"}));
        QVERIFY(!QFile::exists(a));
        QVERIFY(QFile::exists(b)); // failed upload keeps its audio
        QVERIFY(QFile::exists(c)); // picked file

        // An entry already gone is not matched against another one.
        QCOMPARE(runTask(queue.removePendingUploadAudios({sent[0]})), std::optional(true));
        QCOMPARE(namesOf(queue.getPendingUploadAudios()), (QStringList{"b", "d"}));
    }

    void unreadableQueue_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("readable");
        QTest::addColumn<QByteArray>("keptAside");
        const QByteArray good = queueText({entry(QStringLiteral("a")), entry(QStringLiteral("b"))});
        QByteArray withBadEntry = good;
        // The search finds the comma between a and b, and +1 inserts after it, giving
        // [{a},{"patientName":5},{b}].
        withBadEntry.insert(withBadEntry.indexOf(",{") + 1, R"({"patientName":5},)");
        QTest::newRow("damaged entry skipped and kept aside")
            << withBadEntry << QStringList{"a", "b"} << QByteArray(R"([{"patientName":5}])");
        // Truncated JSON cannot be split into entries, so the whole text is set aside and nothing
        // is readable.
        QTest::newRow("unreadable text kept aside whole")
            << QByteArray("[{\"patientName\":\"a\"") << QStringList{} << QByteArray("[{\"patientName\":\"a\"");
    }

    void unreadableQueue() {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, readable);
        QFETCH(QByteArray, keptAside);
        {
            QueueOnDisk disk(folder());
            QVERIFY(!disk.box->put(PendingUploadQueue::kKey, boxframe::Value::utf8(stored.toStdString())));
            // As the store hands over a box that holds this text.
            disk.queue.setBox(disk.box.get());
            // Readable entries survive, and the new entry is appended after them.
            QCOMPARE(namesOf(disk.queue.getPendingUploadAudios()), readable);
            QVERIFY(runTask(disk.queue.storePendingUploadAudios(entry(QStringLiteral("new")))).value_or(false));
            QCOMPARE(namesOf(disk.queue.getPendingUploadAudios()), readable + QStringList{QStringLiteral("new")});
        }
        QueueOnDisk reopened(folder());
        // The first set-aside text is stored under the prefix plus "1". It is read after a reopen,
        // so it must be on disk.
        const boxframe::Value* aside =
            reopened.box->get(std::string(PendingUploadQueue::kUnreadablePrefix) + std::string("1"));
        QVERIFY(aside);
        QCOMPARE(QByteArray::fromStdString(aside->text), keptAside);
    }

    void diskWaitKeepsTheCallerFree() {
        QueueOnDisk disk(folder());
        // The disk holds the sync until the test lets it go; a sync on the caller's thread would block right here.
        QSemaphore release;
        std::atomic<QThread*> syncThread = nullptr;
        // The hook records its thread and blocks for up to 10 seconds until the test releases it,
        // then lets the sync succeed.
        BoxFile::setSyncForTests([&release, &syncThread](int, bool) {
            syncThread = QThread::currentThread();
            return release.tryAcquire(1, 10000);
        });
        auto store = disk.queue.storePendingUploadAudios(entry(QStringLiteral("a")));
        // The store is still pending while the sync is held, yet the memory copy already lists the
        // entry.
        QVERIFY(!store.isReady());
        QCOMPARE(namesOf(disk.queue.getPendingUploadAudios()), QStringList{QStringLiteral("a")});
        QTRY_VERIFY(syncThread.load() != nullptr);
        QVERIFY(syncThread.load() != QThread::currentThread());
        // Work that would rely on the entry waits until it is on the disk.
        auto settled = disk.queue.written();
        QVERIFY(!settled.isReady());
        release.release();
        QCOMPARE(runTask(std::move(store)), std::optional(true));
        // written() settles only after the pending sync has finished.
        QVERIFY(runTask(std::move(settled)));
        const boxframe::Value* stored = disk.box->get(PendingUploadQueue::kKey);
        QVERIFY(stored);
        // Compared as parsed JSON, so formatting differences in the stored text do not matter.
        QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(stored->text)),
                 QJsonDocument::fromJson(queueText({entry(QStringLiteral("a"))})));
    }

    void refusedWrite_data() {
        QTest::addColumn<bool>("laterWrite");
        QTest::addColumn<QStringList>("kept");
        // Without a later write, the refused change is dropped from memory. A write queued behind
        // the refused one saves its own memory state, which still holds b, so a, b and c reach the
        // disk.
        QTest::newRow("memory goes back to the disk") << false << QStringList{"a"};
        QTest::newRow("a later write carries the change") << true << QStringList{"a", "b", "c"};
    }

    void refusedWrite() {
        QFETCH(bool, laterWrite);
        QFETCH(QStringList, kept);
        const QString recording = file(QStringLiteral("a.m4a"));
        {
            QueueOnDisk disk(folder());
            QVERIFY(
                runTask(disk.queue.storePendingUploadAudios(entry(QStringLiteral("a"), recording))).value_or(false));
            // The disk refuses the next sync only, and not before the test has asked for what comes after it.
            std::atomic<int> refusals = 1;
            QSemaphore refuse;
            // refusals starts at 1. The first sync sees 1, waits on refuse and returns false;
            // every later sync sees 0 or less and succeeds.
            BoxFile::setSyncForTests([&refusals, &refuse](int, bool) {
                if (refusals.fetch_sub(1) <= 0)
                    return true;
                refuse.tryAcquire(1, 10000);
                return false;
            });
            auto refused = disk.queue.storePendingUploadAudios(entry(QStringLiteral("b")));
            std::optional<QCoro::Task<bool>> later;
            if (laterWrite)
                later = disk.queue.storePendingUploadAudios(entry(QStringLiteral("c")));
            refuse.release();
            QCOMPARE(runTask(std::move(refused)), std::optional(false));
            if (later)
                QCOMPARE(runTask(std::move(*later)), std::optional(true));
            QCOMPARE(namesOf(disk.queue.getPendingUploadAudios()), kept);

            // A removal the disk refused keeps its entry and the recording.
            refusals = 1;
            refuse.release();
            QCOMPARE(runTask(disk.queue.removePendingUploadAudio()), std::optional(false));
            QCOMPARE(namesOf(disk.queue.getPendingUploadAudios()), kept);
            // The recording is not deleted when the removal's sync is refused.
            QVERIFY(QFile::exists(recording));
            // Removes the hook before the reopen, so its reads and any further syncs are not
            // refused.
            BoxFile::setSyncForTests({});
        }
        QueueOnDisk reopened(folder());
        // The disk agrees with the memory state checked above.
        QCOMPARE(namesOf(reopened.queue.getPendingUploadAudios()), kept);
    }

    void oneRunAtATime() {
        PendingUploadQueue queue(&StorageServices::deleteFile);
        // startRun gives back a Run, and the run lasts as long as that object is held.
        std::optional<PendingUploadQueue::Run> first = queue.startRun();
        QVERIFY(first);
        QVERIFY(queue.isRunning());
        QVERIFY(!queue.startRun());

        // Handing the run on keeps it running; only its end lets the next one start.
        std::optional<PendingUploadQueue::Run> handedOn = std::move(first);
        // Resetting the moved-from optional does not end the run, because ownership moved to
        // handedOn.
        first.reset();
        QVERIFY(!queue.startRun());
        handedOn.reset();
        QVERIFY(!queue.isRunning());
        QVERIFY(queue.startRun());
    }
};

// No GUI is needed, but the coroutine sleeps and sync completions still need a Qt event loop,
// which this main provides.
QTEST_GUILESS_MAIN(TestPendingUploadQueue)
#include "test_pending_upload_queue.moc"
