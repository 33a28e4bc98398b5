// The cost of the miss odds over long runs: the alert check after each spin
// (read back from the newest spin), and what the statistics window works out on
// each repaint (both tables and the streak chart over the whole run).
#include <benchmark/benchmark.h>

#include "logic/road/statistics.h"
#include "logic/stats/miss_odds.h"

namespace {

rr::SpinLog weightedRun(std::int64_t spins)
{
    rr::SpinLog log;
    std::uint32_t x = 12345;
    for (std::int64_t i = 0; i < spins; ++i) {
        x = x * 1664525u + 1013904223u; // a fixed run, the same on every machine
        log.record(rr::kindForSlot(static_cast<int>(x >> 8) % 48 + 1), i % 7 == 0);
    }
    return log;
}

void BM_AlertsAfterASpin(benchmark::State& state)
{
    rr::SpinLog log = weightedRun(state.range(0));
    for (auto _ : state) {
        log.record(rr::kind::Peacock, false);
        benchmark::DoNotOptimize(rr::alertsFor(log.currentMisses(true)));
        log.undo();
    }
}
BENCHMARK(BM_AlertsAfterASpin)->Arg(1000)->Arg(1000000);

void BM_WindowFigures(benchmark::State& state)
{
    const rr::SpinLog log = weightedRun(state.range(0));
    for (auto _ : state) {
        const std::vector<rr::ResultKind> run = log.run(false);
        benchmark::DoNotOptimize(rr::statisticsOf(rr::periodSpins(run, rr::Period::Rows46)));
        benchmark::DoNotOptimize(rr::statisticsOf(run));
        benchmark::DoNotOptimize(rr::streakChart(run).columnCount());
    }
}
BENCHMARK(BM_WindowFigures)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
