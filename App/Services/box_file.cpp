#include "Services/box_file.h"

#include "Utils/logging.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kObsoleteFramesLimit = 60;
constexpr double kObsoleteShareLimit = 0.15;
constexpr std::size_t kCompactionBufferSize = 64000;
constexpr mode_t kFileMode = 0600;
constexpr int kLockAttempts = 5;

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The console lines of opening, as earlier versions printed them.
void printLine(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool writeAll(int fd, const char* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool readAll(int fd, char* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO; // the file shrank under us
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool truncateTo(int fd, std::uint64_t size) {
    while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

BoxFile::SyncFunction& syncForTests() {
    static BoxFile::SyncFunction sync;
    return sync;
}

bool sync(int fd, bool folder) {
    if (syncForTests()) {
        if (syncForTests()(fd, folder))
            return true;
        errno = EIO;
        return false;
    }
    // A file needs its data and size on the disk; a folder needs its entries, which only fsync covers.
    while ((folder ? ::fsync(fd) : ::fdatasync(fd)) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool syncFile(int fd) {
    return sync(fd, false);
}

bool syncFolder(const QString& folder) {
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = sync(fd, true);
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

// lstat, so that a dangling symbolic link counts as something that is there.
bool exists(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

struct Opened {
    int fd = -1;
    int error = 0;
    bool notRegular = false;
};

// Never through a symbolic link, and only a regular file: a link would let a write or a cut land on whatever
// it names, and a FIFO would block the opening. O_NONBLOCK only keeps a FIFO from blocking until it is refused.
Opened openRegular(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        const int error = errno;
        return Opened{-1, error, error == ELOOP || error == EISDIR};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return Opened{-1, error, false};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Opened{-1, EINVAL, true};
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return Opened{fd, 0, false};
}

} // namespace

BoxFile::BoxFile(QString folder, QString name)
    : m_folder(std::move(folder))
    , m_name(std::move(name)) {}

BoxFile::~BoxFile() {
    close();
}

QString BoxFile::dataPath() const {
    return QDir(m_folder).filePath(m_name + QLatin1String(kDataExtension));
}

BoxError BoxFile::ioError(const QString& what, int error) const {
    return BoxError{BoxError::Kind::Io, QStringLiteral("box %1: %2: %3").arg(m_name, what, errnoText(error))};
}

void BoxFile::setSyncForTests(SyncFunction sync) {
    syncForTests() = std::move(sync);
}

std::variant<int, BoxError> BoxFile::openOwnFile(const QByteArray& path, int flags, const QString& what) const {
    const Opened opened = openRegular(path, flags);
    if (opened.fd >= 0)
        return opened.fd;
    if (!opened.notRegular)
        return ioError(QStringLiteral("cannot open the %1").arg(what), opened.error);
    const BoxError refused{
        BoxError::Kind::Io,
        QStringLiteral("box %1: the %2 %3 is not a regular file").arg(m_name, what, QFile::decodeName(path))};
    toLog(refused.message, QStringLiteral("openBox "));
    return refused;
}

std::variant<std::unique_ptr<BoxFile>, BoxError> BoxFile::open(const QString& folder, const QString& name) {
    std::unique_ptr<BoxFile> box(new BoxFile(folder, name.toLower()));
    if (std::optional<BoxError> error = box->load()) {
        box->close();
        return *error;
    }
    return box;
}

std::optional<BoxError> BoxFile::load() {
    if (!QDir(m_folder).exists()) {
        // Only a folder we create is made private; the user's own documents folder keeps its mode.
        if (!QDir().mkpath(m_folder))
            return ioError(QStringLiteral("cannot create the folder"), errno ? errno : EACCES);
        ::chmod(nativePath(m_folder).constData(), 0700);
    }

    // The lock comes first: a second instance must not restore or delete compaction files of the first.
    const QByteArray lockPath = nativePath(QDir(m_folder).filePath(m_name + QLatin1String(kLockExtension)));
    for (int attempt = 0; attempt < kLockAttempts && m_lockFd < 0; ++attempt) {
        auto lock = openOwnFile(lockPath, O_WRONLY | O_CREAT, QStringLiteral("lock file"));
        if (auto* error = std::get_if<BoxError>(&lock))
            return *error;
        const int fd = std::get<int>(lock);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return BoxError{BoxError::Kind::Locked,
                                QStringLiteral("box %1 is open in another process").arg(m_name)};
            return ioError(QStringLiteral("cannot lock the lock file"), error);
        }
        // A closing holder deletes the lock file; a lock on that deleted file protects nothing, so try again.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::lstat(lockPath.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            ::fchmod(fd, kFileMode);
            m_lockFd = fd;
        } else {
            ::close(fd);
        }
    }
    if (m_lockFd < 0)
        return ioError(QStringLiteral("cannot lock the lock file"), EAGAIN);

    const QByteArray dataPath = nativePath(this->dataPath());
    const QByteArray compactionPath = dataPath + 'c';
    if (exists(dataPath)) {
        if (exists(compactionPath))
            ::unlink(compactionPath.constData());
    } else if (exists(compactionPath)) {
        printLine("Restoring compacted file.");
        if (::rename(compactionPath.constData(), dataPath.constData()) != 0)
            return ioError(QStringLiteral("cannot restore the compaction file"), errno);
    }

    auto data = openOwnFile(dataPath, O_RDWR | O_CREAT, QStringLiteral("data file"));
    if (auto* error = std::get_if<BoxError>(&data))
        return *error;
    m_dataFd = std::get<int>(data);
    // Files of earlier installations may have been created readable by others.
    ::fchmod(m_dataFd, kFileMode);

    struct stat st {};
    if (::fstat(m_dataFd, &st) != 0)
        return ioError(QStringLiteral("cannot read the data file"), errno);
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (!readAll(m_dataFd, reinterpret_cast<char*>(bytes.get()), size, 0))
        return ioError(QStringLiteral("cannot read the data file"), errno);

    std::size_t offset = 0;
    boxframe::ReadResult result;
    while (offset < size) {
        result = boxframe::readFrame(bytes.get() + offset, size - offset);
        if (result.status != boxframe::ReadStatus::Ok)
            break;
        const boxframe::FrameView& frame = result.frame;
        auto it = m_entries.find(frame.key);
        if (frame.deletion) {
            if (it != m_entries.end()) {
                m_entries.erase(it);
                ++m_obsolete;
            }
        } else if (it != m_entries.end()) {
            it->second.offset = offset;
            it->second.length = frame.length;
            ++m_obsolete;
        } else {
            m_entries.emplace(std::string(frame.key), Entry{offset, frame.length, {}});
        }
        offset += frame.length;
    }

    // Only the values that survived are decoded; their frames were checked above.
    for (auto& [key, entry] : m_entries) {
        const boxframe::ReadResult live = boxframe::readFrame(bytes.get() + entry.offset, entry.length, false);
        entry.value = boxframe::decodeValue(live.frame);
    }

    m_end = offset;
    if (offset < size) {
        if (result.status == boxframe::ReadStatus::Undecodable)
            toLog(QStringLiteral("box %1: frame at %2 has an unreadable type byte %3")
                      .arg(m_name)
                      .arg(offset)
                      .arg(result.offendingType),
                  QStringLiteral("openBox "));
        printLine("Recovering corrupted box.");
        // What the cut drops may be all that is left of a recording's entry; it goes aside first, so that
        // nothing is lost that someone could still read by hand.
        if (std::optional<BoxError> error = keepDamagedTail(bytes.get() + offset, size - offset))
            return error;
        // Should the cut fail now, the first write retries it before appending.
        m_tailDirty = !truncateTo(m_dataFd, offset) || !syncFile(m_dataFd);
    }
    return std::nullopt;
}

std::optional<BoxError> BoxFile::keepDamagedTail(const std::uint8_t* tail, std::size_t size) {
    const QByteArray base = nativePath(dataPath()) + kDamagedInfix;
    for (int n = 1;; ++n) {
        const QByteArray path = base + QByteArray::number(n);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return ioError(QStringLiteral("cannot keep the damaged tail aside"), errno);
        }
        ::fchmod(fd, kFileMode);
        const bool written = writeAll(fd, reinterpret_cast<const char*>(tail), size, 0) && syncFile(fd);
        const int error = errno;
        ::close(fd);
        if (!written) {
            ::unlink(path.constData());
            return ioError(QStringLiteral("cannot keep the damaged tail aside"), error);
        }
        // The copy's name must be on the disk before the cut is.
        if (!syncFolder(m_folder))
            return ioError(QStringLiteral("cannot sync the folder"), errno);
        toLog(QStringLiteral("box %1: %2 damaged bytes kept in %3").arg(m_name).arg(size).arg(QFile::decodeName(path)),
              QStringLiteral("openBox "));
        return std::nullopt;
    }
}

void BoxFile::close() {
    if (m_dataFd >= 0) {
        ::close(m_dataFd);
        m_dataFd = -1;
    }
    if (m_lockFd >= 0) {
        // Deleted while still locked, so that a waiting opener sees its file is gone and retries.
        ::unlink(nativePath(QDir(m_folder).filePath(m_name + QLatin1String(kLockExtension))).constData());
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

const boxframe::Value* BoxFile::get(std::string_view textKey) const {
    if (textKey.size() > boxframe::kMaximumTextKeyBytes)
        return nullptr;
    const auto it = m_entries.find(boxframe::textKey(textKey));
    return it == m_entries.end() ? nullptr : &it->second.value;
}

std::vector<std::string> BoxFile::textKeys() const {
    std::vector<std::string> keys;
    for (const auto& [raw, entry] : m_entries)
        if (raw.size() >= 2 && raw[0] == static_cast<char>(boxframe::KeyType::Text))
            keys.push_back(raw.substr(2));
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::optional<BoxError> BoxFile::cutBackTail() {
    if (!m_tailDirty)
        return std::nullopt;
    if (!truncateTo(m_dataFd, m_end) || !syncFile(m_dataFd))
        return ioError(QStringLiteral("cannot cut back a failed write"), errno);
    m_tailDirty = false;
    return std::nullopt;
}

std::optional<BoxError> BoxFile::append(const std::string& frames) {
    if (m_dataFd < 0)
        return BoxError{BoxError::Kind::Io, QStringLiteral("box %1 is not open").arg(m_name)};
    if (std::optional<BoxError> error = cutBackTail())
        return error;
    // A write into the file that a compaction replaced is only as safe as the folder entry naming that file.
    if (m_folderUnsynced) {
        if (!syncFolder(m_folder))
            return ioError(QStringLiteral("cannot sync the folder"), errno);
        m_folderUnsynced = false;
    }
    const bool written = writeAll(m_dataFd, frames.data(), frames.size(), m_end);
    if (!written || !syncFile(m_dataFd)) {
        const int error = errno;
        // Part of the frames may be on disk; left there, they would hide every later frame at the next opening.
        // Frames that did not reach the disk are dropped too: the writer is told they are not there.
        m_tailDirty = true;
        cutBackTail();
        return ioError(written ? QStringLiteral("cannot sync") : QStringLiteral("cannot write"), error);
    }
    return std::nullopt;
}

std::optional<BoxError> BoxFile::put(std::string_view textKey, const boxframe::Value& value) {
    if (textKey.size() > boxframe::kMaximumTextKeyBytes)
        return BoxError{BoxError::Kind::Invalid, QStringLiteral("box %1: key longer than 255 bytes").arg(m_name)};
    const std::string key = boxframe::textKey(textKey);
    std::string frame;
    if (!boxframe::appendFrame(frame, key, &value))
        return BoxError{BoxError::Kind::Invalid, QStringLiteral("box %1: value too large").arg(m_name)};
    if (std::optional<BoxError> error = append(frame))
        return error;

    const Entry entry{m_end, static_cast<std::uint32_t>(frame.size()), value};
    m_end += frame.size();
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        it->second = entry;
        ++m_obsolete;
    } else {
        m_entries.emplace(key, entry);
    }
    return compactIfNeeded();
}

std::optional<BoxError> BoxFile::remove(const std::vector<std::string>& textKeys) {
    std::string frames;
    std::vector<std::string> present;
    for (const std::string& textKey : textKeys) {
        if (textKey.size() > boxframe::kMaximumTextKeyBytes)
            continue;
        std::string key = boxframe::textKey(textKey);
        if (m_entries.find(key) == m_entries.end() || std::find(present.begin(), present.end(), key) != present.end())
            continue;
        boxframe::appendFrame(frames, key, nullptr);
        present.push_back(std::move(key));
    }
    if (present.empty())
        return std::nullopt;
    if (std::optional<BoxError> error = append(frames))
        return error;
    m_end += frames.size();
    for (const std::string& key : present) {
        m_entries.erase(key);
        ++m_obsolete;
    }
    return compactIfNeeded();
}

std::optional<BoxError> BoxFile::clear() {
    if (m_dataFd < 0)
        return BoxError{BoxError::Kind::Io, QStringLiteral("box %1 is not open").arg(m_name)};
    if (!truncateTo(m_dataFd, 0))
        return ioError(QStringLiteral("cannot empty"), errno);
    // The file is empty now, whatever the sync says; memory follows the file.
    m_entries.clear();
    m_end = 0;
    m_obsolete = 0;
    m_tailDirty = false;
    if (!syncFile(m_dataFd))
        return ioError(QStringLiteral("cannot sync the emptied file"), errno);
    return std::nullopt;
}

std::optional<BoxError> BoxFile::compactIfNeeded() {
    if (m_obsolete <= kObsoleteFramesLimit || m_obsolete <= kObsoleteShareLimit * static_cast<double>(m_entries.size()))
        return std::nullopt;
    std::optional<BoxError> error = compact();
    if (error && error->kind != BoxError::Kind::Unsynced) {
        // A failed compaction leaves the data file as it was; the next write tries again.
        toLog(error->message, QStringLiteral("compactBox "));
        return std::nullopt;
    }
    return error;
}

std::optional<BoxError> BoxFile::compact() {
    if (m_dataFd < 0)
        return BoxError{BoxError::Kind::Io, QStringLiteral("box %1 is not open").arg(m_name)};
    const QByteArray dataPath = nativePath(this->dataPath());
    const QByteArray compactionPath = dataPath + 'c';
    // A fresh file only: whatever lies under that name (a leftover, a link planted there) is not written through.
    ::unlink(compactionPath.constData());
    const int out = ::open(compactionPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (out < 0)
        return ioError(QStringLiteral("cannot create the compaction file"), errno);
    auto fail = [&](const QString& what) {
        const int error = errno;
        ::close(out);
        ::unlink(compactionPath.constData());
        return ioError(what, error);
    };

    std::vector<Entry*> live;
    live.reserve(m_entries.size());
    for (auto& [key, entry] : m_entries)
        live.push_back(&entry);
    std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->offset < b->offset; });

    std::vector<std::uint64_t> newOffsets;
    newOffsets.reserve(live.size());
    auto buffer = std::make_unique_for_overwrite<char[]>(kCompactionBufferSize);
    std::size_t filled = 0;
    std::uint64_t written = 0;
    std::uint64_t position = 0;
    for (const Entry* entry : live) {
        newOffsets.push_back(position);
        position += entry->length;
        std::uint64_t from = entry->offset;
        std::size_t left = entry->length;
        while (left > 0) {
            const std::size_t chunk = std::min(left, kCompactionBufferSize - filled);
            if (!readAll(m_dataFd, buffer.get() + filled, chunk, from))
                return fail(QStringLiteral("cannot read for compaction"));
            filled += chunk;
            from += chunk;
            left -= chunk;
            if (filled == kCompactionBufferSize) {
                if (!writeAll(out, buffer.get(), filled, written))
                    return fail(QStringLiteral("cannot write the compaction file"));
                written += filled;
                filled = 0;
            }
        }
    }
    if (filled > 0) {
        if (!writeAll(out, buffer.get(), filled, written))
            return fail(QStringLiteral("cannot write the compaction file"));
        written += filled;
    }
    // On disk before it replaces the data file, or a crash could leave a short file under the data file's name.
    if (!syncFile(out))
        return fail(QStringLiteral("cannot flush the compaction file"));
    if (::rename(compactionPath.constData(), dataPath.constData()) != 0)
        return fail(QStringLiteral("cannot replace the data file"));
    const bool folderSynced = syncFolder(m_folder);
    const int folderError = errno;

    // The compaction file's descriptor now names the data file; no reopening can fail after the rename.
    ::close(m_dataFd);
    m_dataFd = out;
    for (std::size_t i = 0; i < live.size(); ++i)
        live[i]->offset = newOffsets[i];
    m_end = written;
    m_obsolete = 0;
    m_tailDirty = false;
    if (!folderSynced) {
        m_folderUnsynced = true;
        return BoxError{
            BoxError::Kind::Unsynced,
            QStringLiteral("box %1: cannot sync the folder after compacting: %2").arg(m_name, errnoText(folderError))};
    }
    return std::nullopt;
}
