// A correction on a long run: the run's steps are replayed from its start, so
// its cost grows with the run; the figures (run tracker) are read again too.
#include <benchmark/benchmark.h>

#include <vector>

#include "logic/model/recorder_model.h"
#include "logic/road/random_source.h"
#include "logic/stats/run_tracker.h"

namespace {

using namespace rr;

// A run of `spins` weighted spins, with an undo after every 97th.
void play(RecorderModel& model, std::int64_t spins)
{
    SeededRandom random(20261214);
    for (std::int64_t i = 0; i < spins; ++i) {
        model.recordSpin(DrawWeightedKind(random), SpinSource::Pad);
        if (i % 97 == 96) {
            model.undoLastSpin();
            model.recordSpin(DrawWeightedKind(random), SpinSource::Pad);
        }
    }
}

// The oldest spin changed back and forth: every correction replays the whole run.
void BM_CorrectOldestSpin(benchmark::State& state)
{
    RecorderModel model;
    RunTracker tracker(model);
    play(model, state.range(0));
    ResultKind kind = kind::Eagle;
    for (auto _ : state) {
        kind = kind == kind::Eagle ? kind::Rabbit : kind::Eagle;
        model.correctSpin(Correction{CorrectionKind::Change, 0, kind, SpinSource::Pad});
        benchmark::DoNotOptimize(model.road());
    }
    state.counters["spins"] = static_cast<double>(model.runSize());
}
BENCHMARK(BM_CorrectOldestSpin)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The model alone, without the run tracker's reading of the run.
void BM_ReplayRun(benchmark::State& state)
{
    RecorderModel model;
    play(model, state.range(0));
    std::int64_t spin = 0;
    for (auto _ : state) {
        model.correctSpin(Correction{CorrectionKind::Insert, spin, kind::Shark, SpinSource::Pad});
        model.undoCorrection();
        spin = (spin + 7919) % model.runSize();
    }
}
BENCHMARK(BM_ReplayRun)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
