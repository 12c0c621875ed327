#include "run_task.h"
#include "store_memory_secure_store.h"

#include "Services/build_config.h"
#include "Services/dio_services.h"
#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/offline_upload_run.h"
#include "Services/recordings_folder.h"
#include "Services/service_registry.h"
#include "Services/upload_workers.h"
#include "plugin_registry.h"
#include "standard_folders/standard_folders_plugin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Each iteration writes 100 files of 2 MiB, 200 MiB in all.
constexpr int kRecordings = 100;
constexpr qint64 kRecordingBytes = 2LL * 1024 * 1024;

// Returns one root for every folder kind, so recordings, the store and temporary files all land in
// the temporary directory made in main.
class Folders final : public StandardFoldersPlugin {
public:
    explicit Folders(QString root)
        : m_root(std::move(root)) {}
    QString documents() const override { return m_root; }
    QString temporary() const override { return m_root; }
    QString applicationSupport() const override { return m_root; }
    QString cache() const override { return m_root; }

private:
    QString m_root;
};

QTemporaryDir* g_folder = nullptr;

// Same reading as in the upload benchmark: the number after `field`, in kB, or -1 when it cannot
// be read.
qint64 residentKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Resets VmHWM to the current resident size, so the peak read after a run covers only that run.
void resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Recordings in the app's private folder, as the recorder leaves them.
QStringList writeRecordings(int iteration) {
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>((i * 7919) >> 3);
    QStringList paths;
    // Names carry the iteration and index, e.g. "audio-2-7.m4a" for iteration 2, file 7, so
    // iterations never reuse a name; failing to create or open a file ends the process.
    for (int n = 0; n < kRecordings; ++n) {
        const std::optional<QString> path =
            RecordingsFolder::createFile(QStringLiteral("audio-%1-%2.m4a").arg(iteration).arg(n));
        if (!path)
            qFatal("cannot create a recording");
        QFile file(*path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write a recording");
        for (qint64 written = 0; written < kRecordingBytes; written += block.size())
            file.write(block.constData(), std::min<qint64>(block.size(), kRecordingBytes - written));
        paths.append(*path);
    }
    return paths;
}

// Builds the queue entry for one recording; the file-name minute is n % 60 padded to two digits,
// so n = 75 gives "2025_03_12_10_15_00".
UploadAudioModel queued(const QString& path, int n) {
    UploadAudioModel model;
    model.patientName = QStringLiteral("Patient %1").arg(n);
    model.patientType = QStringLiteral("New Patient");
    model.age = QStringLiteral("41");
    model.txtFileName = QStringLiteral("2025_03_12_10_%1_00").arg(n % 60, 2, 10, QLatin1Char('0'));
    model.txtAudioType = QStringLiteral("Record");
    model.txtAppTime = QStringLiteral("10:15");
    model.selDate = QStringLiteral("2025-03-12");
    model.recordedPath = path;
    model.audioCompleted = true;
    return model;
}

// The UI thread's time on a CPU and waiting in the run queue for one, from the scheduler's own counters.
struct SchedulerTimes {
    qint64 onCpu = 0;
    qint64 waitingForCpu = 0;
};

// /proc/thread-self names the thread that opens the file, so the object has to be made on the
// thread it should measure. The file stays open, and unbuffered reads after seek(0) fetch fresh
// figures each time; an unopened or short file gives zeros.
class ThreadSchedule {
public:
    ThreadSchedule()
        : m_file(QStringLiteral("/proc/thread-self/schedstat")) {
        m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    SchedulerTimes now() {
        if (!m_file.isOpen() || !m_file.seek(0))
            return {};
        const QList<QByteArray> fields = m_file.readAll().trimmed().split(' ');
        if (fields.size() < 2)
            return {};
        return {fields[0].toLongLong(), fields[1].toLongLong()};
    }

private:
    QFile m_file;
};

// The worst lateness of a 1 ms timer while the work runs: how long the event loop was kept from it. On a
// machine with more runnable threads than cores part of any gap is spent waiting for a CPU, which no code
// of the app causes; the app's own stall is each gap less that wait (time on the CPU, or blocked in a call).
class StallMeter {
public:
    // The timer and clock start here, so measuring covers exactly the meter's lifetime and needs a
    // running event loop to tick. Example: ticks at 0 and 5.2 ms give late = 4.2 ms; if run-queue
    // wait grew by 3 ms in between, the own stall is 1.2 ms. Lateness after the last tick is never
    // counted.
    StallMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const SchedulerTimes times = m_schedule.now();
            const qint64 late = now - m_last - 1'000'000;
            m_worst = std::max(m_worst, late);
            m_worstOwn = std::max(m_worstOwn, late - (times.waitingForCpu - m_lastTimes.waitingForCpu));
            m_last = now;
            m_lastTimes = times;
        });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_lastTimes = m_schedule.now();
        m_timer.start(1);
    }
    double worstMs() const { return static_cast<double>(m_worst) / 1e6; }
    double worstOwnMs() const { return static_cast<double>(m_worstOwn) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    ThreadSchedule m_schedule;
    // Clock reading of the last tick, in nanoseconds.
    qint64 m_last = 0;
    SchedulerTimes m_lastTimes;
    qint64 m_worst = 0;
    qint64 m_worstOwn = 0;
};

// Writing files and storing entries happen with timing paused, so only runOfflineUploads is timed,
// within a five-minute limit. The meter lives in an inner scope so that its timer stops before
// memory is read.
void queueRun(benchmark::State& state) {
    double worstStall = 0;
    double worstOwnStall = 0;
    qint64 growthKb = 0;
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList paths = writeRecordings(iteration++);
        for (int n = 0; n < kRecordings; ++n)
            test_support::runTask(getIt<HiveServices>().pendingUploads().storePendingUploadAudios(queued(paths[n], n)));
        // Set to the number of entries just stored.
        getIt<LocalDatas>().offlineAudioCount = kRecordings;
        const qint64 before = residentKb("VmRSS:");
        resetPeakResident();
        state.ResumeTiming();
        {
            StallMeter meter;
            test_support::runTask(runOfflineUploads(), std::chrono::minutes(5));
            worstStall = std::max(worstStall, meter.worstMs());
            worstOwnStall = std::max(worstOwnStall, meter.worstOwnMs());
        }
        growthKb = std::max(growthKb, residentKb("VmHWM:") - before);
        // Any entry left in the queue after the run ends the benchmark with an error.
        if (!getIt<HiveServices>().pendingUploads().getPendingUploadAudios().isEmpty()) {
            state.SkipWithError("entries stayed in the queue");
            return;
        }
    }
    state.counters["recordings"] = kRecordings;
    state.counters["worst_stall_ms"] = worstStall;
    state.counters["worst_own_stall_ms"] = worstOwnStall;
    state.counters["peak_growth_MB"] = static_cast<double>(growthKb) / 1024.0;
}
// Three iterations, each with its own 200 MiB of files.
BENCHMARK(queueRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same hundred files, each uploaded alone on one stream: the floor the queue run is held against.
void singleUploads(benchmark::State& state) {
    // Starting at 1000 keeps these file names apart from queueRun's, whose iterations count up
    // from 0.
    int iteration = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList paths = writeRecordings(iteration++);
        state.ResumeTiming();
        for (const QString& path : paths) {
            // Each file goes to upload_workers::uploadUrl() under "audioFile" with a fixed
            // AppointmentId, one request finishing before the next starts, within a minute each.
            const auto outcome = test_support::runTask(
                HttpServices::postMultipart(upload_workers::uploadUrl(), {},
                                            {MultipartText{QStringLiteral("txtAudioType"), QStringLiteral("Record")},
                                             MultipartText{QStringLiteral("AppointmentId"), QStringLiteral("1")}},
                                            {MultipartFile{QStringLiteral("audioFile"), path}}),
                std::chrono::minutes(1));
            if (!outcome || !outcome->ok()) {
                state.SkipWithError("upload failed");
                return;
            }
        }
        // Removing the files is left out of the timing.
        state.PauseTiming();
        for (const QString& path : paths)
            QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["recordings"] = kRecordings;
}
BENCHMARK(singleUploads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// As in the upload benchmark, but the URL is kept without a trailing slash, since main uses it as
// the API and web base.
bool startServer(QProcess& server, QUrl* url) {
    server.setProgram(QStringLiteral(NOTEWISE_STAND_IN_EXE));
    server.setArguments(
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--record-limit"), QStringLiteral("0")});
    server.start();
    if (!server.waitForStarted(5000))
        return false;
    QByteArray out;
    while (!out.contains('\n') && server.waitForReadyRead(5000))
        out += server.readAllStandardOutput();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("listening on (\\S+)")).match(QString::fromUtf8(out));
    if (!match.hasMatch())
        return false;
    *url = QUrl(match.captured(1));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("notewise.dev.debug=false"));
    QTemporaryDir folder;
    g_folder = &folder;
    QProcess server;
    QUrl url;
    if (!startServer(server, &url)) {
        std::fprintf(stderr, "bench_upload_queue: the stand-in did not start\n");
        return 1;
    }
    BuildConfig config = BuildConfig::production();
    config.apiBaseUrl = url;
    config.webSiteUrl = url;
    BuildConfig::setForTests(config);
    pluginRegistry().registerPlugin<StandardFoldersPlugin>(QStringLiteral("Folders"),
                                                           std::make_unique<Folders>(folder.path()));
    serviceRegistry().registerSingleton(std::make_unique<DioServices>());
    serviceRegistry().registerSingleton(std::make_unique<LocalDatas>());
    getIt<LocalDatas>().jwt = QStringLiteral("bench-token");
    // The store opens in the temporary folder; failing that, no benchmark runs.
    if (!test_support::registerOpenHiveServices(folder.path())) {
        std::fprintf(stderr, "bench_upload_queue: the store did not open\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    server.kill();
    server.waitForFinished(5000);
    return 0;
}
