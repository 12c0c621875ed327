#pragma once

#include "Models/upload_audio_model.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class BoxFile;

// The recordings waiting for upload, oldest first, kept as one JSON text in the store's pendingUploadAudio
// box. Each operation reads and changes the queue in memory in one step when it is called, so operations apply
// in call order and two removals in a row remove two entries. The box is written, and synced to the disk, on
// one writer thread of the queue's own, in the same order; an operation completes once its write is on the disk
// (a refused write puts memory back to what the box holds, unless a later write followed it), and only then
// deletes a recording. While a queue is set, only its writer touches its box.
class PendingUploadQueue {
public:
    static constexpr const char* kKey = "pendingUploadAudio";
    // A queue text that could not be read is moved under this key (numbered from 1) before the queue is
    // written again.
    static constexpr const char* kUnreadablePrefix = "pendingUploadAudio.unreadable.";

    using FileDeleter = std::function<QCoro::Task<>(QString path)>;

    // Held by the one upload run that works through the queue; the next run can start once it is gone.
    class Run {
    public:
        Run(Run&&) noexcept = default;
        Run& operator=(Run&&) = delete;
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        ~Run();

    private:
        friend class PendingUploadQueue;
        explicit Run(std::shared_ptr<bool> running);
        // Shared with the queue, so that a run outliving the queue releases nothing that is gone.
        std::shared_ptr<bool> m_running;
    };

    // `deleteFile` removes a recording whose entry leaves the queue.
    explicit PendingUploadQueue(FileDeleter deleteFile);
    ~PendingUploadQueue();
    PendingUploadQueue(const PendingUploadQueue&) = delete;
    PendingUploadQueue& operator=(const PendingUploadQueue&) = delete;

    // The box the queue lives in, or none while the store is not open: reads then give an empty queue and
    // writes fail. Waits for the writes under way to the box set before.
    void setBox(BoxFile* box);

    // The readable entries, oldest first.
    QList<UploadAudioModel> getPendingUploadAudios() const;
    QCoro::Task<bool> storePendingUploadAudios(UploadAudioModel model);
    // Drops the head, deleting its recording unless it is a picked file.
    QCoro::Task<bool> removePendingUploadAudio();
    // Drops the given entries (each matched by its whole stored record, first match each) under the same
    // deletion rule; entries added meanwhile stay.
    QCoro::Task<bool> removePendingUploadAudios(QList<UploadAudioModel> entries);
    // Puts each pair's second record in place of its first (matched as above); missing ones are skipped.
    QCoro::Task<bool> replacePendingUploadAudios(QList<std::pair<UploadAudioModel, UploadAudioModel>> changes);
    // Empties the box (the log-out).
    QCoro::Task<bool> clear();
    // Completes when every write asked for so far is on the disk (or was refused).
    QCoro::Task<> written();

    // None while another run holds its Run: a second start does not start a second run.
    std::optional<Run> startRun();
    bool isRunning() const { return *m_running; }

private:
    struct Read;
    struct Memory;
    class Writer;

    Read read() const;
    // Sets memory to `text` at once, runs `job` on the box on the writer and answers whether it succeeded.
    QCoro::Task<bool> change(std::optional<QByteArray> text, std::function<bool(BoxFile&)> job);
    QCoro::Task<bool> write(Read current, QList<UploadAudioModel> entries);

    FileDeleter m_deleteFile;
    BoxFile* m_box = nullptr;
    // Shared with the writes under way, which may end after the queue is gone.
    std::shared_ptr<Memory> m_memory;
    std::unique_ptr<Writer> m_writer;
    std::shared_ptr<bool> m_running = std::make_shared<bool>(false);
};
