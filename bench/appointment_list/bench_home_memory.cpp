#include "home_screens_fixture.h"
#include "stand_in_home_actions.h"

#include "Views/home/home_screen_pc.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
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
// once the first cards are drawn, how much opening the screen added to it, and the same after the list
// has been scrolled through to its last card (every card built).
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
        // Past the first cards' entry animation.
        QTest::qWait(1500);
        const qint64 opened = residentKb();
        state.counters["resident_MB"] = double(opened) / 1024;
        state.counters["home_screen_MB"] = double(opened - before) / 1024;

        auto* scroll = fixture.find<QScrollArea>(QStringLiteral("appointmentScrollArea"));
        QScrollBar* bar = scroll ? scroll->verticalScrollBar() : nullptr;
        const QString lastName = QStringLiteral("Patient %1").arg(kRows - 1);
        for (int step = 0; bar && !fixture.cardOf(lastName) && step < 10'000; ++step) {
            bar->setValue(bar->value() + bar->pageStep());
            QTest::qWait(1);
        }
        if (!fixture.cardOf(lastName))
            state.SkipWithError("scrolling did not reach the last card");
        QTest::qWait(500);
        state.counters["scrolled_through_MB"] = double(residentKb() - before) / 1024;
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
