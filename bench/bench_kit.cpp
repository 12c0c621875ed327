#include "Services/service_registry.h"
#include "routes.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

struct Probe {
    int value = 1;
};

// Every screen and service looks services up; this must stay a hash probe.
void registryLookup(benchmark::State& state) {
    resetServiceRegistryForTests();
    serviceRegistry().registerSingleton(std::make_unique<Probe>());
    for (auto _ : state)
        benchmark::DoNotOptimize(getIt<Probe>().value);
    resetServiceRegistryForTests();
}
BENCHMARK(registryLookup);

// Building a page for a route name, as every navigation does.
void routeGeneration(benchmark::State& state) {
    const RouteSettings settings{QStringLiteral("pc_sign_up_complete_screen"), {}};
    for (auto _ : state) {
        PageRoute route = AppRoutes::generateRoute(settings);
        benchmark::DoNotOptimize(route.page.get());
    }
}
BENCHMARK(routeGeneration);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
