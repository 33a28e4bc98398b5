// Soak of the diagnostics panel's continuous feed: a million outcomes through
// the tick the 10 ms timer calls, without the timer. Checks that memory stays
// put and that the board ends as a reference road fed the same draws.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <cstdint>

#include "app/recorder.h"
#include "bench_size.h"
#include "logic/road/random_source.h"
#include "logic/road/road_model.h"
#include "windows/diag/diagnostics_window.h"

namespace {

constexpr std::uint64_t kSeed = 0x5EED'D1A6;
const benchmark::IterationCount kSoakOutcomes = benchSize<benchmark::IterationCount>(1'000'000, 1'000);
const benchmark::IterationCount kPaintedOutcomes = benchSize<benchmark::IterationCount>(2'000, 20);

/* Resident set size of this process in KiB, from /proc; -1 where there is none. */
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // A /proc file reports size 0, so read it whole rather than up to atEnd().
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

rr::RecorderEnvironment environment(rr::RandomSource* random)
{
    return {.screenWidth = 1024,
        .random = random,
        .alreadyRunningPrompt = {},
        .singleInstance = false,
        .lockDirectory = {},
        .openUrl = [](const QUrl&) { return true; },
        .releaseMode = 0,
        .diagnosticsFolder = QStringLiteral("/nonexistent-samples/")};
}

/* The road the same draws give when recorded straight into the model. */
rr::Road referenceRoad(std::uint64_t seed, benchmark::IterationCount n)
{
    rr::SeededRandom random(seed);
    rr::Road road;
    rr::Qing0(road);
    for (benchmark::IterationCount i = 0; i < n; ++i)
        rr::TimZj_Loop1(road, rr::DrawWeightedKind(random));
    return road;
}

void feed(benchmark::State& state, bool paintEveryTick)
{
    rr::SeededRandom random(kSeed);
    rr::Recorder recorder(environment(&random));
    if (!recorder.Form_Load()) {
        state.SkipWithError("start-up failed");
        return;
    }
    rr::DiagnosticsWindow& panel = recorder.Mn();
    QCoreApplication::processEvents();
    const long before = residentKiB();

    for (auto _ : state) {
        panel.TimZj_Timer();
        if (paintEveryTick)
            QCoreApplication::processEvents(); // the paint the event loop would do between ticks
    }

    QCoreApplication::processEvents();
    const long after = residentKiB();
    const bool same = recorder.road() == referenceRoad(kSeed, state.iterations());
    if (!same)
        state.SkipWithError("the board differs from the reference road");
    state.counters["rss_before_KiB"] = static_cast<double>(before);
    state.counters["rss_growth_KiB"] = static_cast<double>(after - before);
    state.counters["road_matches"] = same ? 1 : 0;
}

// The tick alone, as the soak asks: draw, record, ask for a repaint.
void BM_DiagFeedSoak(benchmark::State& state)
{
    feed(state, false);
}
BENCHMARK(BM_DiagFeedSoak)->Iterations(kSoakOutcomes)->Unit(benchmark::kMicrosecond);

// The tick with the board painted after every record, as on screen.
void BM_DiagFeedPainted(benchmark::State& state)
{
    feed(state, true);
}
BENCHMARK(BM_DiagFeedPainted)->Iterations(kPaintedOutcomes)->Unit(benchmark::kMicrosecond);

// The model alone, for scale.
void BM_ModelRecord(benchmark::State& state)
{
    rr::SeededRandom random(kSeed);
    rr::Road road;
    rr::Qing0(road);
    for (auto _ : state) {
        rr::TimZj_Loop1(road, rr::DrawWeightedKind(random));
        benchmark::DoNotOptimize(road);
    }
}
BENCHMARK(BM_ModelRecord)->Iterations(kSoakOutcomes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
