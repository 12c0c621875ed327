// libFuzzer target over opening a whole box folder: the input is a data file and a compaction file beside it,
// as a crash during a compaction or a damaged disk may leave them.
//
// Input: [flags u8][data length u32 LE][data][compaction]. Flags: bit 0 writes the data file, bit 1 the
// compaction file, bit 2 rewrites every frame's checksum first (mutations almost never keep one right, and
// without it the frames' contents would hardly be reached).
#include "Services/box_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include <stdlib.h>
#include <unistd.h>

namespace {

const QString kBoxName = QStringLiteral("fuzz");

void require(bool condition) {
    if (!condition)
        std::abort();
}

QString g_folder;

void removeFolder() {
    if (!g_folder.isEmpty())
        QDir(g_folder).removeRecursively();
}

const QString& folder() {
    if (g_folder.isEmpty()) {
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/fuzz_box_folder_XXXXXX"));
        require(::mkdtemp(pattern.data()) != nullptr);
        g_folder = QFile::decodeName(pattern);
        std::atexit(removeFolder);
    }
    return g_folder;
}

QString dataPath() {
    return QDir(folder()).filePath(kBoxName + QLatin1String(BoxFile::kDataExtension));
}

QString compactionPath() {
    return dataPath() + QLatin1Char('c');
}

void fixChecksums(std::uint8_t* data, std::size_t size) {
    std::size_t offset = 0;
    while (size - offset >= boxframe::kLengthSize) {
        std::uint32_t length = 0;
        std::memcpy(&length, data + offset, 4);
        if (length < boxframe::kMinimumFrameLength || length > size - offset)
            break;
        const std::uint32_t crc = boxframe::crc32Of(data + offset, length - boxframe::kChecksumSize);
        for (std::size_t i = 0; i < 4; ++i)
            data[offset + length - 4 + i] = static_cast<std::uint8_t>((crc >> (8 * i)) & 0xFF);
        offset += length;
    }
}

void writeFile(const QString& path, const std::uint8_t* input, std::size_t size, bool withChecksumsFixed) {
    auto data = std::make_unique<std::uint8_t[]>(size + 1);
    std::memcpy(data.get(), input, size);
    if (withChecksumsFixed)
        fixChecksums(data.get(), size);
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(file.write(reinterpret_cast<const char*>(data.get()), static_cast<qint64>(size)) ==
            static_cast<qint64>(size));
}

// Every live text key with its value as a frame's bytes, so that values compare exactly (a NaN included).
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshotOf(const BoxFile& box) {
    Snapshot snapshot;
    for (const std::string& key : box.textKeys()) {
        const boxframe::Value* value = box.get(key);
        require(value != nullptr);
        std::string frame;
        require(boxframe::appendFrame(frame, boxframe::textKey(key), value));
        snapshot.emplace(key, std::move(frame));
    }
    return snapshot;
}

std::unique_ptr<BoxFile> openBox() {
    auto opened = BoxFile::open(folder(), kBoxName);
    // Whatever the files hold, the box opens: a damaged tail is cut, a left-over compaction file resolved.
    require(std::holds_alternative<std::unique_ptr<BoxFile>>(opened));
    return std::move(std::get<std::unique_ptr<BoxFile>>(opened));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    const std::uint8_t flags = data[0];
    const bool fixed = (flags & 4) != 0;
    std::uint32_t dataLength = 0;
    std::memcpy(&dataLength, data + 1, 4);
    data += 5;
    size -= 5;
    const std::size_t boxBytes = std::min<std::size_t>(dataLength, size);

    QDir(folder()).removeRecursively();
    require(QDir().mkpath(folder()));
    if (flags & 1)
        writeFile(dataPath(), data, boxBytes, fixed);
    if (flags & 2)
        writeFile(compactionPath(), data + boxBytes, size - boxBytes, fixed);

    std::unique_ptr<BoxFile> box = openBox();
    require(!QFile::exists(compactionPath()));
    Snapshot expected = snapshotOf(*box);

    // Opening again finds what the first opening kept: recovery leaves a box that needs none.
    box.reset();
    box = openBox();
    require(snapshotOf(*box) == expected);

    // A write after recovery survives the next opening, beside everything that was there.
    const boxframe::Value written = boxframe::Value::utf8("written after recovery");
    require(!box->put("fuzz-written", written));
    std::string frame;
    require(boxframe::appendFrame(frame, boxframe::textKey("fuzz-written"), &written));
    expected["fuzz-written"] = frame;
    box.reset();
    box = openBox();
    require(snapshotOf(*box) == expected);

    // Compaction keeps every live value.
    require(!box->compact());
    require(snapshotOf(*box) == expected);
    box.reset();
    box = openBox();
    require(snapshotOf(*box) == expected);
    return 0;
}
