#include "Services/box_file.h"
#include "Services/box_frame.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kFrames = 100000;

// Two shapes of a box file of 100,000 frames: one key rewritten over and over (a box of this program, its
// compaction held off) with queue-sized texts, and as many keys as frames with short texts.
enum Shape { OneKeyLargeTexts = 0, DistinctKeysSmallTexts = 1 };

struct BoxOnDisk {
    QTemporaryDir dir;
    QString path;
    std::size_t bytes = 0;
};

BoxOnDisk& boxFile(Shape shape) {
    static std::unique_ptr<BoxOnDisk> files[2];
    if (!files[shape]) {
        auto file = std::make_unique<BoxOnDisk>();
        file->path = QDir(file->dir.path()).filePath(QStringLiteral("bench") + QLatin1String(BoxFile::kDataExtension));
        std::string out;
        const std::string queueText(1000, 'q');
        for (int i = 0; i < kFrames; ++i) {
            const boxframe::Value value =
                boxframe::Value::utf8(shape == OneKeyLargeTexts ? queueText : std::string(32, 'v'));
            const std::string key = shape == OneKeyLargeTexts ? "pendingUploadAudio" : "key" + std::to_string(i);
            boxframe::appendFrame(out, boxframe::textKey(key), &value);
        }
        std::FILE* f = std::fopen(QFile::encodeName(file->path).constData(), "wb");
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
        file->bytes = out.size();
        files[shape] = std::move(file);
    }
    return *files[shape];
}

// The physical floor: the file's bytes into memory with plain read(), nothing else.
void rawRead(benchmark::State& state) {
    BoxOnDisk& file = boxFile(static_cast<Shape>(state.range(0)));
    const QByteArray path = QFile::encodeName(file.path);
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        ::fstat(fd, &st);
        auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(st.st_size)) {
            const ssize_t n = ::read(fd, buffer.get() + done, static_cast<std::size_t>(st.st_size) - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (done != file.bytes) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
}
BENCHMARK(rawRead)->Arg(OneKeyLargeTexts)->Arg(DistinctKeysSmallTexts)->Unit(benchmark::kMillisecond);

// Opening: lock, read, check every frame's checksum, build the keys in memory.
void openBox(benchmark::State& state) {
    BoxOnDisk& file = boxFile(static_cast<Shape>(state.range(0)));
    for (auto _ : state) {
        auto opened = BoxFile::open(file.dir.path(), QStringLiteral("bench"));
        auto* box = std::get_if<std::unique_ptr<BoxFile>>(&opened);
        if (!box) {
            state.SkipWithError("open failed");
            break;
        }
        benchmark::DoNotOptimize((*box)->liveKeys());
        // Closing is not part of opening (and this program never closes a box).
        state.PauseTiming();
        opened = BoxError{};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
}
BENCHMARK(openBox)->Arg(OneKeyLargeTexts)->Arg(DistinctKeysSmallTexts)->Unit(benchmark::kMillisecond);

// Appends of one key with a queue-sized text, compaction at every 62nd write included.
void appendOneKey(benchmark::State& state) {
    QTemporaryDir dir;
    auto opened = BoxFile::open(dir.path(), QStringLiteral("append"));
    auto& box = std::get<std::unique_ptr<BoxFile>>(opened);
    const boxframe::Value value = boxframe::Value::utf8(std::string(static_cast<std::size_t>(state.range(0)), 'q'));
    for (auto _ : state) {
        if (box->put("pendingUploadAudio", value)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(appendOneKey)->Arg(32)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
