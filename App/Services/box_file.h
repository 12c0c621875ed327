#pragma once

#include "Services/box_frame.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct BoxError {
    enum class Kind {
        Locked, // another process (or another opening in this one) holds the box
        Io,
        Invalid, // a key or value the format cannot hold
        // The change is in memory and in the file, but the folder could not be synced after the compaction
        // behind it: after a crash the box may come back as it was before that write.
        Unsynced,
    };
    Kind kind = Kind::Io;
    QString message;
};

// One open box: an append-only file of checksummed frames with every key held in memory. Reads never touch
// the file. Writes are appended synchronously and synced to the disk before they return, so they reach the
// file in the order they are made and survive a crash once reported done. The data, compaction and lock
// files are never followed through a symbolic link and must be regular files.
class BoxFile {
public:
    // The data files' extension; the compaction file adds "c".
    static constexpr const char* kDataExtension = ".nwbox";
    static constexpr const char* kLockExtension = ".lock";
    // A damaged tail is copied to the data file's name with this and a number from 1 before it is cut.
    static constexpr const char* kDamagedInfix = ".damaged.";

    // Tests: replaces fdatasync/fsync; `folder` tells a folder's sync from a file's. Answers whether the sync
    // succeeded. An empty function puts the system's own back.
    using SyncFunction = std::function<bool(int fd, bool folder)>;
    static void setSyncForTests(SyncFunction sync);

    static std::variant<std::unique_ptr<BoxFile>, BoxError> open(const QString& folder, const QString& name);

    ~BoxFile();
    BoxFile(const BoxFile&) = delete;
    BoxFile& operator=(const BoxFile&) = delete;

    const QString& name() const { return m_name; }
    QString dataPath() const;

    const boxframe::Value* get(std::string_view textKey) const;
    bool contains(std::string_view textKey) const { return get(textKey) != nullptr; }
    std::vector<std::string> textKeys() const;

    // Each returns the error of a write that did not happen; file and memory are then as before. The one
    // exception is Kind::Unsynced, from a compaction the write set off.
    std::optional<BoxError> put(std::string_view textKey, const boxframe::Value& value);
    // One deletion frame per key that exists, all in one append.
    std::optional<BoxError> remove(const std::vector<std::string>& textKeys);
    // Truncates the file to zero bytes. When only the sync fails, memory is empty as the file is, and the
    // error still reaches the caller.
    std::optional<BoxError> clear();

    // Rewrites the file with only the live frames, so that the bytes of replaced and deleted values are gone.
    std::optional<BoxError> compact();

    // Closes the files, releases the lock and deletes the lock file.
    void close();
    bool isOpen() const { return m_dataFd >= 0; }

    int obsoleteFrames() const { return m_obsolete; }
    int liveKeys() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        std::uint64_t offset = 0;
        std::uint32_t length = 0;
        boxframe::Value value;
    };
    // Not noexcept on purpose: libstdc++ then keeps each node's hash, so a lookup never rehashes the keys
    // it walks past.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Entries = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    BoxFile(QString folder, QString name);

    std::optional<BoxError> load();
    std::optional<BoxError> append(const std::string& frames);
    std::optional<BoxError> cutBackTail();
    std::optional<BoxError> keepDamagedTail(const std::uint8_t* tail, std::size_t size);
    std::optional<BoxError> compactIfNeeded();
    BoxError ioError(const QString& what, int error) const;
    // Opens a file of this box; a symbolic link or anything but a regular file is refused and logged.
    std::variant<int, BoxError> openOwnFile(const QByteArray& path, int flags, const QString& what) const;

    QString m_folder;
    QString m_name;
    int m_dataFd = -1;
    int m_lockFd = -1;
    std::uint64_t m_end = 0;
    // Set when a failed append could not be cut back: the next write first retries the cut.
    bool m_tailDirty = false;
    // Set when the folder sync after a compaction failed: the next write retries it first.
    bool m_folderUnsynced = false;
    int m_obsolete = 0;
    Entries m_entries;
};
