#include "home_screens_fixture.h"
#include "stand_in_home_actions.h"

#include "Views/home/home_screen_pc.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QTest>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 500;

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

// The home screen showing a day of 500 appointments from the stand-in: the process's resident memory
// once the cards are drawn, and how much opening the screen added to it.
void BM_HomeScreen500Rows(benchmark::State& state) {
    for (auto _ : state) {
        test_support::HomeScreensFixture fixture;
        fixture.window().resize(1366, 768);
        fixture.window().show();
        QJsonArray rows;
        for (int i = 0; i < kRows; ++i) {
            QJsonObject row = StandInHome::sampleRow(QString::number(20'000 + i), QDate::currentDate());
            row.insert(QStringLiteral("patient_name"), QStringLiteral("Patient %1").arg(i));
            row.insert(QStringLiteral("is_read"), i % 2 ? QStringLiteral("0") : QStringLiteral("1"));
            rows.append(row);
        }
        fixture.home().setAppointments(rows);
        QTest::qWait(100);
        const qint64 before = residentKb();
        if (!fixture.openHome())
            state.SkipWithError("the home screen did not open");
        if (!QTest::qWaitFor([&] { return fixture.visible(QStringLiteral("appointmentCard")).size() == kRows; },
                             20'000))
            state.SkipWithError("the home screen did not show every card");
        // Past the cards' entry animation.
        QTest::qWait(1500);
        const qint64 after = residentKb();
        state.counters["resident_MB"] = double(after) / 1024;
        state.counters["home_screen_MB"] = double(after - before) / 1024;
    }
}

} // namespace

BENCHMARK(BM_HomeScreen500Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
