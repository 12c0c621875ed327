#include "chat_fixture.h"

#include "Models/support_model.h"
#include "Services/build_config.h"
#include "Views/pc_chat/chat_container.h"
#include "Views/pc_chat/chat_message_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kHistory = 10'000;
constexpr int kBurst = 1'000;

const QDateTime kNewest(QDate(2025, 3, 12), QTime(10, 0));

// Resident memory in kB.
qint64 residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The history answer's text as the stand-in sends it for 10,000 messages.
QByteArray historyText() {
    QJsonArray data;
    int conversation = 1;
    for (const StandInChat::Message& message : StandInChat::longHistory(kHistory, kNewest)) {
        data.append(QJsonObject{
            {QStringLiteral("sender"), message.fromProvider ? QStringLiteral("17") : QStringLiteral("41")},
            {QStringLiteral("receiver"), message.fromProvider ? QStringLiteral("41") : QStringLiteral("17")},
            {QStringLiteral("message"), message.text},
            {QStringLiteral("is_read"), 1},
            {QStringLiteral("conversation_id"), conversation++},
            {QStringLiteral("date"), message.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        });
    }
    return QJsonDocument(
               QJsonObject{{QStringLiteral("status"), QStringLiteral("success")}, {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Compact);
}

// The floor: parsing the answer's text, nothing else.
void BM_ParseHistory10000(benchmark::State& state) {
    const QByteArray text = historyText();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(text);
        benchmark::DoNotOptimize(document);
    }
    state.counters["answer_kB"] = double(text.size()) / 1024;
}

// What the panel does with the same answer once it arrived: parse it, read every message, sort and group
// them by day into the list's rows, lay the list out and paint what is visible.
void BM_LoadHistory10000(benchmark::State& state) {
    const QByteArray text = historyText();
    QWidget window;
    window.resize(ChatContainer::kWidth, ChatContainer::kHeight);
    auto* list = new ChatMessageList(&window);
    list->resize(window.size());
    window.show();
    for (auto _ : state) {
        const QJsonArray rows = QJsonDocument::fromJson(text).object().value(QLatin1StringView("data")).toArray();
        QList<SupportModel> messages;
        messages.reserve(rows.size());
        for (const QJsonValue& row : rows)
            if (std::optional<SupportModel> message = SupportModel::fromJson(row.toObject()))
                messages.append(std::move(*message));
        list->messageModel()->reset(std::move(messages));
        list->doItemsLayout();
        list->viewport()->repaint();
        state.PauseTiming();
        list->messageModel()->reset({});
        state.ResumeTiming();
    }
}

// The stand-in's chat in a thread of its own, so that its sending does not count as the app's stall. Work
// is handed to it through an object living there: the thread's event dispatcher only exists once the
// thread runs, so it is no context to queue to right after start().
struct ThreadedChat {
    QThread thread;
    QObject context;
    StandInServer* server = nullptr;

    explicit ThreadedChat(const StandInCertificate& certificate) {
        context.moveToThread(&thread);
        thread.start();
        run([this, certificate] {
            server = new StandInServer;
            server->useTls(certificate);
            installChatActions(*server);
            standInChat(*server).listen();
        });
    }
    ~ThreadedChat() {
        run([this] { delete server; });
        thread.quit();
        thread.wait();
    }
    template <typename F> void run(F work) { QMetaObject::invokeMethod(&context, work, Qt::BlockingQueuedConnection); }
    template <typename F> void post(F work) { QMetaObject::invokeMethod(&context, work, Qt::QueuedConnection); }
    StandInChat& chat() { return standInChat(*server); }
};

// The open panel with a 10,000-message history receives 1,000 frames sent at once; a 1 ms timer finds
// the longest time the event loop was away. The panel's resident memory is measured as it opens.
void BM_Burst1000Frames(benchmark::State& state) {
    for (auto _ : state) {
        test_support::ChatFixture fixture;
        fixture.chat().setHistory(StandInChat::longHistory(kHistory, kNewest));
        if (!fixture.openHome()) {
            state.SkipWithError("the home screen did not open");
            return;
        }
        ThreadedChat threaded(*fixture.server().certificate());
        QString host;
        threaded.run([&] { host = threaded.chat().port() != 0 ? threaded.chat().host() : QString(); });
        if (host.isEmpty()) {
            state.SkipWithError("the threaded chat socket did not listen");
            return;
        }
        BuildConfig config = BuildConfig::current();
        config.chatHost = host;
        BuildConfig::setForTests(config);

        QTest::qWait(200);
        const qint64 before = residentKb();
        fixture.toggleChat();
        if (!QTest::qWaitFor([&] { return fixture.page() == QLatin1String("chatLoadedPage"); }, 20000)) {
            state.SkipWithError("the panel did not load");
            return;
        }
        QTest::qWait(500);
        state.counters["panel_MB"] = double(residentKb() - before) / 1024;
        // Read cheaply while the burst arrives: the wait's check runs on the loop being measured.
        const QAbstractItemModel* rows =
            fixture.panel()->findChild<ChatMessageList*>(QStringLiteral("chatMessageList"))->model();
        const QString last = QStringLiteral("Burst message %1").arg(kBurst - 1);
        const auto arrived = [rows, &last] {
            const int count = rows->rowCount();
            return count > 0 && rows->index(count - 1, 0).data().toString() == last;
        };

        qint64 longest = 0;
        QElapsedTimer clock;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, clock.restart()); });
        clock.start();
        tick.start();
        threaded.post([&threaded] {
            for (int i = 0; i < kBurst; ++i)
                threaded.chat().sendFrame(StandInChat::frameFor(QStringLiteral("41"), QStringLiteral("17"),
                                                                QStringLiteral("Burst message %1").arg(i),
                                                                QDateTime::currentDateTime()));
        });
        if (!QTest::qWaitFor(arrived, 30000))
            state.SkipWithError("the burst did not arrive");
        tick.stop();
        state.counters["largest_stall_ms"] = double(longest);
        state.counters["resident_MB"] = double(residentKb()) / 1024;
    }
}

} // namespace

BENCHMARK(BM_ParseHistory10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHistory10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Burst1000Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
