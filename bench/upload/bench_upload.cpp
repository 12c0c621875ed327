#include "run_task.h"

#include "Services/http_services.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A 60-minute visit at 48 kbit/s.
constexpr qint64 kRecordingBytes = 60LL * 60 * 48'000 / 8;

// Everything the benchmarks share, owned by main's stack frame; the temporary folder, and the
// recordings in it, go away when main returns.
struct Environment {
    QTemporaryDir folder;
    QProcess server;
    QUrl url;
    QString recording;
    QString longRecording; // four times as long, to see whether memory follows the file's size
};

// Points at main's Environment only while the benchmarks run; the benchmark functions dereference
// it without a check.
Environment* g_env = nullptr;

// Writes exactly `size` bytes by reusing one 1 MiB block and trimming the last write: for
// 21,600,000 bytes that is 20 full blocks (20,971,520 bytes) and then 628,480 bytes. A failed
// write is not noticed, only a failed open.
QString writeRecording(const QString& folder, const QString& name, qint64 size) {
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>((i * 7919) >> 3);
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block.constData(), std::min<qint64>(block.size(), size - written));
    return path;
}

// Resident memory in kB: the current figure, or the peak since the last reset.
qint64 residentKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // `field` includes its colon, so skipping qstrlen(field) leaves the number, and split(' ')
    // drops the trailing "kB". A missing file or field gives -1, which then skews the growth
    // figures.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return -1;
}

void resetPeakResident() {
    // On Linux, writing "5" here resets the peak resident size (VmHWM) to the current one, so the
    // next VmHWM read covers only what follows; if the open fails, the peak still counts from
    // process start.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Returns false when runTask gives no outcome within two minutes or the answer is not ok; the
// empty braces pass no extra headers.
bool uploadOnce(const QString& path) {
    QList<MultipartText> fields{MultipartText{QStringLiteral("txtAudioType"), QStringLiteral("Record")},
                                MultipartText{QStringLiteral("txtFileLength"), QStringLiteral("01:00:00")}};
    QList<MultipartFile> files{MultipartFile{QStringLiteral("audio_file"), path}};
    const auto outcome = test_support::runTask(
        HttpServices::postMultipart(g_env->url, {}, std::move(fields), std::move(files)), std::chrono::minutes(2));
    return outcome && outcome->ok();
}

// Argument 1 takes the 60-minute file, any other value the 240-minute one. Growth is the peak
// after the upload less the resident size before it, and the largest over all iterations is kept.
void httpServicesUpload(benchmark::State& state) {
    const QString path = state.range(0) == 1 ? g_env->recording : g_env->longRecording;
    const qint64 size = QFileInfo(path).size();
    qint64 growthKb = 0;
    for (auto _ : state) {
        const qint64 before = residentKb("VmRSS:");
        resetPeakResident();
        if (!uploadOnce(path)) {
            state.SkipWithError("upload failed");
            return;
        }
        growthKb = std::max(growthKb, residentKb("VmHWM:") - before);
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    state.counters["peak_growth_MB"] = static_cast<double>(growthKb) / 1024.0;
}
BENCHMARK(httpServicesUpload)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline for speed only: curl runs in its own process, so this process's memory says nothing
// about it and only the 60-minute file is sent.
void curlUpload(benchmark::State& state) {
    const qint64 size = QFileInfo(g_env->recording).size();
    for (auto _ : state) {
        QProcess curl;
        // Without "Expect:" curl waits a second for a 100-continue the stand-in never sends.
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-H"),
                    QStringLiteral("Expect:"), QStringLiteral("-F"), QStringLiteral("txtAudioType=Record"),
                    QStringLiteral("-F"), QStringLiteral("txtFileLength=01:00:00"), QStringLiteral("-F"),
                    QStringLiteral("audio_file=@") + g_env->recording, g_env->url.toString()});
        // A run longer than 120 s or a nonzero exit code skips the benchmark.
        if (!curl.waitForFinished(120'000) || curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(curlUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

bool startServer(Environment& env) {
    env.server.setProgram(QStringLiteral(NOTEWISE_STAND_IN_EXE));
    env.server.setArguments(
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--record-limit"), QStringLiteral("0")});
    env.server.start();
    if (!env.server.waitForStarted(5000))
        return false;
    QByteArray out;
    while (!out.contains('\n') && env.server.waitForReadyRead(5000))
        out += env.server.readAllStandardOutput();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("listening on (\\S+)")).match(QString::fromUtf8(out));
    if (!match.hasMatch())
        return false;
    // The web site's root answers 200 to any POST.
    env.url = QUrl(match.captured(1) + QStringLiteral("/"));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Turns off debug output of this category so that logging does not run inside the timed
    // uploads.
    QLoggingCategory::setFilterRules(QStringLiteral("notewise.dev.debug=false"));
    Environment env;
    if (!startServer(env)) {
        std::fprintf(stderr, "bench_upload: the stand-in did not start\n");
        return 1;
    }
    env.recording = writeRecording(env.folder.path(), QStringLiteral("audio-60min.m4a"), kRecordingBytes);
    env.longRecording = writeRecording(env.folder.path(), QStringLiteral("audio-240min.m4a"), 4 * kRecordingBytes);
    // Set only once the server and both files exist, since every benchmark reads them through
    // g_env.
    g_env = &env;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    g_env = nullptr;
    // Killed rather than asked to stop; the wait reaps the process before the folder is removed.
    env.server.kill();
    env.server.waitForFinished(5000);
    return 0;
}
