#include "Services/pending_upload_queue.h"

#include "Models/ordered_json.h"
#include "Services/box_file.h"
#include "Utils/logging.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPromise>
#include <QThreadPool>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <string>

namespace {

const QString kDecodeError = QStringLiteral("Error While decoding the offline data ");

// A recording made here goes with its entry; a file the user picked stays.
bool ownsRecording(const UploadAudioModel& entry) {
    return entry.recordedPath && !entry.recordedPath->isEmpty() && !entry.is_upload;
}

// Takes the deleter by value: the queue may be gone before the last deletion ends.
QCoro::Task<> deleteRecordings(PendingUploadQueue::FileDeleter deleteFile, QList<UploadAudioModel> removed) {
    for (const UploadAudioModel& entry : removed)
        if (ownsRecording(entry))
            co_await deleteFile(*entry.recordedPath);
}

std::optional<QByteArray> storedText(const BoxFile& box) {
    const boxframe::Value* value = box.get(PendingUploadQueue::kKey);
    if (!value || value->type != boxframe::ValueType::Text)
        return std::nullopt;
    return QByteArray(value->text.data(), static_cast<qsizetype>(value->text.size()));
}

bool keepAside(BoxFile& box, const QByteArray& text) {
    for (int n = 1;; ++n) {
        const std::string key = std::string(PendingUploadQueue::kUnreadablePrefix) + std::to_string(n);
        if (box.contains(key))
            continue;
        if (std::optional<BoxError> error = box.put(key, boxframe::Value::utf8(text.toStdString()))) {
            toLog(error->message, QStringLiteral("storePendingUploadAudios "));
            return false;
        }
        toLog(QStringLiteral("unreadable queue text kept under %1").arg(QString::fromStdString(key)),
              QStringLiteral("storePendingUploadAudios "));
        return true;
    }
}

// What the writer did, and what the box holds when it refused.
struct WriteOutcome {
    bool written = false;
    std::optional<QByteArray> stored;
};

} // namespace

struct PendingUploadQueue::Memory {
    // The queue's text as the box holds it once the writes asked for are done; none while the key is absent.
    std::optional<QByteArray> text;
    // Counts the changes, so that a refused write puts memory back only when no later change followed it.
    quint64 generation = 0;
};

// One thread, so that the writes reach the box in the order they were asked for. A box write waits for the
// disk's sync (tens of milliseconds on a busy disk, more when it compacts), which the UI thread must not.
class PendingUploadQueue::Writer {
public:
    Writer() { m_pool.setMaxThreadCount(1); }
    ~Writer() { m_pool.waitForDone(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void waitForDone() { m_pool.waitForDone(); }

    QFuture<WriteOutcome> run(std::function<WriteOutcome()> job) {
        auto promise = std::make_shared<QPromise<WriteOutcome>>();
        QFuture<WriteOutcome> done = promise->future();
        m_pool.start([promise, job = std::move(job)] {
            promise->start();
            promise->addResult(job());
            promise->finish();
        });
        return done;
    }

private:
    QThreadPool m_pool;
};

struct PendingUploadQueue::Read {
    QList<UploadAudioModel> entries;
    // Parts that could not be read; they are kept aside before the queue is written again.
    std::optional<QByteArray> unreadableText;
    QJsonArray unreadableEntries;
};

PendingUploadQueue::Run::Run(std::shared_ptr<bool> running)
    : m_running(std::move(running)) {
    *m_running = true;
}

PendingUploadQueue::Run::~Run() {
    if (m_running)
        *m_running = false;
}

PendingUploadQueue::PendingUploadQueue(FileDeleter deleteFile)
    : m_deleteFile(std::move(deleteFile))
    , m_memory(std::make_shared<Memory>())
    , m_writer(std::make_unique<Writer>()) {}

// The writer goes first and waits for the writes under way, before the box can go.
PendingUploadQueue::~PendingUploadQueue() = default;

void PendingUploadQueue::setBox(BoxFile* box) {
    m_writer->waitForDone();
    m_box = box;
    m_memory->text = box ? storedText(*box) : std::nullopt;
    ++m_memory->generation;
}

std::optional<PendingUploadQueue::Run> PendingUploadQueue::startRun() {
    if (*m_running)
        return std::nullopt;
    return Run(m_running);
}

PendingUploadQueue::Read PendingUploadQueue::read() const {
    Read read;
    if (!m_box || !m_memory->text)
        return read;
    const QByteArray& text = *m_memory->text;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (!document.isArray()) {
        toLog(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                           : QStringLiteral("the queue is not a list"),
              kDecodeError);
        read.unreadableText = text;
        return read;
    }
    const QJsonArray elements = document.array();
    for (const QJsonValue& element : elements) {
        QString error = QStringLiteral("an entry is not an object");
        std::optional<UploadAudioModel> entry;
        if (element.isObject())
            entry = UploadAudioModel::fromJson(element.toObject(), &error);
        if (entry) {
            read.entries.append(*entry);
        } else {
            toLog(error, kDecodeError);
            read.unreadableEntries.append(element);
        }
    }
    return read;
}

QCoro::Task<bool> PendingUploadQueue::change(std::optional<QByteArray> text, std::function<bool(BoxFile&)> job) {
    if (!m_box)
        co_return false;
    const std::shared_ptr<Memory> memory = m_memory;
    memory->text = std::move(text);
    const quint64 generation = ++memory->generation;
    BoxFile* box = m_box;
    // Named, not temporaries of the awaiting expression: the compiler mishandles those in a coroutine.
    std::function<WriteOutcome()> work = [box, job = std::move(job)] {
        WriteOutcome done;
        done.written = job(*box);
        if (!done.written)
            done.stored = storedText(*box);
        return done;
    };
    QFuture<WriteOutcome> done = m_writer->run(std::move(work));
    const WriteOutcome outcome = co_await done;
    if (!outcome.written && memory->generation == generation)
        memory->text = outcome.stored;
    co_return outcome.written;
}

QCoro::Task<bool> PendingUploadQueue::write(Read current, QList<UploadAudioModel> entries) {
    // Never overwrite what could not be read: it would be lost for good.
    QList<QByteArray> unreadable;
    if (current.unreadableText)
        unreadable.append(*current.unreadableText);
    if (!current.unreadableEntries.isEmpty())
        unreadable.append(QJsonDocument(current.unreadableEntries).toJson(QJsonDocument::Compact));
    QList<OrderedJsonObject> objects;
    objects.reserve(entries.size());
    for (const UploadAudioModel& entry : std::as_const(entries))
        objects.append(entry.toOrderedJson());
    const QByteArray text = orderedJsonArrayText(objects);
    std::function<bool(BoxFile&)> job = [unreadable, text](BoxFile& box) {
        if (!std::all_of(unreadable.begin(), unreadable.end(),
                         [&box](const QByteArray& aside) { return keepAside(box, aside); }))
            return false;
        if (std::optional<BoxError> error = box.put(kKey, boxframe::Value::utf8(text.toStdString()))) {
            toLog(error->message, QStringLiteral("storeBox "));
            return false;
        }
        return true;
    };
    co_return co_await change(text, std::move(job));
}

QCoro::Task<bool> PendingUploadQueue::clear() {
    std::function<bool(BoxFile&)> job = [](BoxFile& box) {
        if (std::optional<BoxError> error = box.clear()) {
            toLog(error->message, QStringLiteral("clearBox "));
            return false;
        }
        return true;
    };
    co_return co_await change(std::nullopt, std::move(job));
}

QCoro::Task<> PendingUploadQueue::written() {
    std::function<WriteOutcome()> nothing = [] { return WriteOutcome{true, std::nullopt}; };
    QFuture<WriteOutcome> done = m_writer->run(std::move(nothing));
    co_await done;
}

QList<UploadAudioModel> PendingUploadQueue::getPendingUploadAudios() const {
    return read().entries;
}

QCoro::Task<bool> PendingUploadQueue::storePendingUploadAudios(UploadAudioModel model) {
    Read current = read();
    QList<UploadAudioModel> entries = current.entries;
    entries.append(model);
    co_return co_await write(std::move(current), std::move(entries));
}

QCoro::Task<bool> PendingUploadQueue::removePendingUploadAudio() {
    Read current = read();
    toLog(QStringLiteral("Remove Triggered successfully "));
    QList<UploadAudioModel> entries = current.entries;
    QList<UploadAudioModel> removed;
    if (!entries.isEmpty())
        removed.append(entries.takeFirst());
    // The entry leaves the queue before its recording goes: the other order would leave an entry without its
    // file when the write fails, and let a second call read the queue before this one wrote it.
    FileDeleter deleteFile = m_deleteFile;
    const bool written = co_await write(std::move(current), std::move(entries));
    if (written)
        co_await deleteRecordings(std::move(deleteFile), removed);
    co_return written;
}

QCoro::Task<bool> PendingUploadQueue::removePendingUploadAudios(QList<UploadAudioModel> given) {
    Read current = read();
    QList<UploadAudioModel> entries = current.entries;
    QList<UploadAudioModel> removed;
    for (const UploadAudioModel& wanted : given) {
        const QJsonObject identity = wanted.toJson();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].toJson() == identity) {
                removed.append(entries.takeAt(i));
                break;
            }
        }
    }
    if (removed.isEmpty())
        co_return true;
    FileDeleter deleteFile = m_deleteFile;
    const bool written = co_await write(std::move(current), std::move(entries));
    if (written)
        co_await deleteRecordings(std::move(deleteFile), removed);
    co_return written;
}

QCoro::Task<bool>
PendingUploadQueue::replacePendingUploadAudios(QList<std::pair<UploadAudioModel, UploadAudioModel>> changes) {
    Read current = read();
    QList<UploadAudioModel> entries = current.entries;
    bool changed = false;
    for (const auto& [before, after] : changes) {
        const QJsonObject identity = before.toJson();
        for (UploadAudioModel& entry : entries) {
            if (entry.toJson() == identity) {
                entry = after;
                changed = true;
                break;
            }
        }
    }
    if (!changed)
        co_return true;
    co_return co_await write(std::move(current), std::move(entries));
}
