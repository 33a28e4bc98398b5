// The simulator's tick, offscreen: the pure step, a flicker tick in the window,
// and the outcome tick that records the spin on a full board (a scroll).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>

#include "app/recorder.h"
#include "logic/road/random_source.h"
#include "logic/sim/sim_step.h"
#include "paint_counter.h"
#include "ui/hover_buttons.h"
#include "ui/image_control.h"
#include "windows/board/board_window.h"
#include "windows/panels/toolbar_window.h"
#include "windows/sim/simulator_window.h"

namespace {

using namespace rr;

// A started recorder with a full board and the simulator past its first
// outcome (its timer stopped again, so only the benchmark ticks it).
struct Fixture
{
    Fixture()
    {
        RecorderEnvironment env;
        env.screenWidth = 1024;
        env.random = &seeded;
        env.singleInstance = false;
        recorder = std::make_unique<Recorder>(env);
        recorder->Form_Load();
        for (int i = 0; i < kRows; ++i)
            recorder->RecordResult(rr::DrawWeightedKind(seeded));
        QTest::mousePress(recorder->Anfm0().buttons().An(4), Qt::LeftButton);
        sim().setTimerEnabled(false);
        for (int i = 0; i < kSimOutcomeStep; ++i)
            sim().TimSan_Timer(); // steady state: ImXs visible from the first outcome on
        settle();
    }

    ~Fixture()
    {
        recorder.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void settle() { QCoreApplication::processEvents(); }
    SimulatorWindow& sim() { return recorder->zMn(); }

    SeededRandom seeded{7};
    std::unique_ptr<Recorder> recorder;
};

void BM_SimulatorStep(benchmark::State& state)
{
    SimCounters counters;
    SeededRandom random(3);
    for (auto _ : state) {
        SimTickResult r = simulatorTick(counters, random);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SimulatorStep);

// Ticks 1-9 of a cycle: a new random tile in the visible ImXs and the
// indicator switched on or off, as in the steady cycle.
void BM_SimulatorFlickerTick(benchmark::State& state)
{
    Fixture f;
    int step = 3;
    for (auto _ : state) {
        f.recorder->model().simCounters().SimStep = step;
        f.sim().TimSan_Timer();
        step = step == 3 ? 4 : 3;
    }
}
BENCHMARK(BM_SimulatorFlickerTick);

// The tick that draws and records: road model, board scroll and the window's
// picture; with paint, the posted repaints of the board and the simulator too.
void BM_SimulatorRecordTick(benchmark::State& state)
{
    const bool paint = state.range(0) != 0;
    Fixture f;
    const rr::bench::PaintCounter paints(f.recorder->Bl());
    const int paintsBefore = paints.count();
    for (auto _ : state) {
        f.recorder->model().simCounters().SimStep = kSimLastFlickerStep;
        f.sim().TimSan_Timer();
        if (paint)
            f.settle();
    }
    state.counters["board_paints_per_iter"] = benchmark::Counter(
        static_cast<double>(paints.count() - paintsBefore) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SimulatorRecordTick)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
