#include "stand_in_home_actions.h"

#include "Bloc/list/list_bloc.h"
#include "Models/appointment_details.h"
#include "Services/api_services.h"
#include "Services/appointment_rows.h"
#include "Views/home/pc_existing_list_part.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

const char* const kNames[] = {"Emma Johnson",    "Noah Williams",  "Olivia Brown", "Liam O&#039;Brien",
                              "Ava Martinez",    "Sophia Davis",   "Mason Garcia", "Mia Thomas",
                              "Isabella Wilson", "Lucas Anderson", "Ethan Taylor", "James Jackson"};
const char* const kStatuses[] = {"0", "1", "2", "3", "4", "5", "6", "7"};
const char* const kTypes[] = {"record", "dictate", "upload"};

// An appointment-list answer of `rows` rows spread over `days` days, as the stand-in writes it: every key
// of a row, a mix of states, and some names with the server's apostrophe entity.
QByteArray answerText(int rows, int days) {
    QJsonArray data;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < rows; ++i) {
        QJsonObject row = StandInHome::sampleRow(QString::number(10'000 + i), today.addDays(-(i % days)));
        row.insert(QStringLiteral("patient_name"),
                   QString::fromLatin1(kNames[i % std::size(kNames)]) + QLatin1Char(' ') + QString::number(i));
        row.insert(QStringLiteral("status"), QString::fromLatin1(kStatuses[i % std::size(kStatuses)]));
        row.insert(QStringLiteral("audioType"), QString::fromLatin1(kTypes[i % std::size(kTypes)]));
        row.insert(QStringLiteral("audio_length"), QStringLiteral("00:%1:17").arg(i % 60, 2, 10, QLatin1Char('0')));
        row.insert(QStringLiteral("is_read"), i % 3 == 0 ? QStringLiteral("0") : QStringLiteral("1"));
        data.append(row);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("status"), QStringLiteral("success")},
                                     {QStringLiteral("message"), QStringLiteral("Success")},
                                     {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Compact);
}

// Two answers of 5,000 rows that differ in one character, taken in turn, so that no load meets the text
// of the load before it (an unchanged text is not read again).
const QByteArray& answer5000(int which = 0) {
    static const QByteArray texts[] = {answerText(5000, 25),
                                       QByteArray(answerText(5000, 25)).replace("Success", "Success.")};
    return texts[which];
}

// Two buffers of the same 500-row answer: the re-check's text arrives as a new buffer each time.
const QByteArray& answer500(int which = 0) {
    static const QByteArray texts[] = {answerText(500, 1), QByteArray(answerText(500, 1).constData())};
    return texts[which];
}

ApiRequest listRequest() {
    ApiRequest request;
    request.action = QStringLiteral("getAppointmentList");
    return request;
}

// What getAppointments does with the answer's text once it arrived.
QList<AppointmentDetails> readAnswer(const QByteArray& text) {
    std::optional<QList<AppointmentDetails>> rows =
        appointmentsFromAnswer(listRequest(), ApiResult<HttpAnswer>(HttpAnswer{200, text, "application/json"}));
    if (!rows)
        qFatal("the benchmark's answer did not read");
    return std::move(*rows);
}

void parseFloor(benchmark::State& state, const QByteArray& text) {
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(text);
        benchmark::DoNotOptimize(document);
    }
}

void BM_ParseFloor5000(benchmark::State& state) {
    parseFloor(state, answer5000());
}

// Reading the answer into records, grouping them by day and applying a name search.
void BM_Load5000(benchmark::State& state) {
    qsizetype found = 0;
    int turn = 0;
    for (auto _ : state) {
        const QList<GroupedContent> groups = groupItemsByDate(readAnswer(answer5000(turn++ % 2)));
        const QList<GroupedContent> filtered = PcExistingListPart::filterByString(groups, QStringLiteral("li"));
        found = ListBloc::countAppointments(filtered);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

void BM_ParseFloor500(benchmark::State& state) {
    parseFloor(state, answer500());
}

// A re-check whose answer equals the list shown: recognised, and nothing read or rebuilt.
void BM_RecheckNoChange500(benchmark::State& state) {
    const QList<AppointmentDetails> shown = readAnswer(answer500());
    for (auto _ : state) {
        const bool same = ListBloc::sameRows(readAnswer(answer500(1)), shown);
        if (!same)
            state.SkipWithError("the re-check saw a change");
        benchmark::DoNotOptimize(same);
    }
    state.counters["answer_kB"] = double(answer500().size()) / 1024;
}

} // namespace

BENCHMARK(BM_ParseFloor5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseFloor500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecheckNoChange500)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
