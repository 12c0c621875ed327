#include "Services/pending_upload_queue.h"

#include "Models/ordered_json.h"
#include "Services/box_file.h"
#include "Utils/logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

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

} // namespace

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
    : m_deleteFile(std::move(deleteFile)) {}

PendingUploadQueue::~PendingUploadQueue() = default;

std::optional<PendingUploadQueue::Run> PendingUploadQueue::startRun() {
    if (*m_running)
        return std::nullopt;
    return Run(m_running);
}

PendingUploadQueue::Read PendingUploadQueue::read() const {
    Read read;
    const boxframe::Value* value = m_box ? m_box->get(kKey) : nullptr;
    if (!value || value->type != boxframe::ValueType::Text)
        return read;
    const QByteArray text(value->text.data(), static_cast<qsizetype>(value->text.size()));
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

bool PendingUploadQueue::keepUnreadableAside(const QByteArray& text) {
    for (int n = 1;; ++n) {
        const std::string key = std::string(kUnreadablePrefix) + std::to_string(n);
        if (m_box->contains(key))
            continue;
        if (std::optional<BoxError> error = m_box->put(key, boxframe::Value::utf8(text.toStdString()))) {
            toLog(error->message, QStringLiteral("storePendingUploadAudios "));
            return false;
        }
        toLog(QStringLiteral("unreadable queue text kept under %1").arg(QString::fromStdString(key)),
              QStringLiteral("storePendingUploadAudios "));
        return true;
    }
}

bool PendingUploadQueue::write(const Read& read, const QList<UploadAudioModel>& entries) {
    if (!m_box)
        return false;
    // Never overwrite what could not be read: it would be lost for good.
    if (read.unreadableText && !keepUnreadableAside(*read.unreadableText))
        return false;
    if (!read.unreadableEntries.isEmpty() &&
        !keepUnreadableAside(QJsonDocument(read.unreadableEntries).toJson(QJsonDocument::Compact)))
        return false;
    QList<OrderedJsonObject> objects;
    objects.reserve(entries.size());
    for (const UploadAudioModel& entry : entries)
        objects.append(entry.toOrderedJson());
    if (std::optional<BoxError> error =
            m_box->put(kKey, boxframe::Value::utf8(orderedJsonArrayText(objects).toStdString()))) {
        toLog(error->message, QStringLiteral("storeBox "));
        return false;
    }
    return true;
}

QList<UploadAudioModel> PendingUploadQueue::getPendingUploadAudios() const {
    return read().entries;
}

QCoro::Task<bool> PendingUploadQueue::storePendingUploadAudios(UploadAudioModel model) {
    Read current = read();
    QList<UploadAudioModel> entries = current.entries;
    entries.append(model);
    const bool written = write(current, entries);
    co_return written;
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
    const bool written = write(current, entries);
    if (written)
        co_await deleteRecordings(m_deleteFile, removed);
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
    bool written = true;
    if (!removed.isEmpty()) {
        written = write(current, entries);
        if (written)
            co_await deleteRecordings(m_deleteFile, removed);
    }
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
    const bool written = !changed || write(current, entries);
    co_return written;
}
