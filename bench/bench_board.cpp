// The board in its window, offscreen: from an action to the finished paint.
// repaint() paints and flushes to the backing store at once, so each timed
// iteration covers the model change, the cell state and the paint.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>

#include "app/recorder.h"
#include "logic/road/random_source.h"
#include "paint_counter.h"
#include "ui/hover_buttons.h"
#include "ui/image_control.h"
#include "windows/board/board_window.h"
#include "windows/panels/entry_pad_window.h"

namespace {

using namespace rr;

// A loaded recorder with a seeded draw, its board full when rows > 0.
struct Fixture
{
    explicit Fixture(int rows)
    {
        RecorderEnvironment environment;
        environment.screenWidth = 1024;
        environment.random = &seeded;
        environment.singleInstance = false;
        environment.journal = false; // bench_journal measures the board with it
        recorder = std::make_unique<Recorder>(environment);
        recorder->Form_Load();
        for (int i = 0; i < rows; ++i)
            recorder->RecordResult(rr::DrawWeightedKind(seeded));
        settle();
    }

    ~Fixture()
    {
        recorder.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Lets the event loop finish what show() and earlier updates asked for.
    void settle()
    {
        board().repaint();
        QCoreApplication::processEvents();
    }

    BoardWindow& board() { return recorder->Bl(); }

    SeededRandom seeded{7};
    std::unique_ptr<Recorder> recorder;
};

// Paints per timed iteration: must be exactly 1.
void reportPaints(benchmark::State& state, int paintsBefore, int paintsAfter)
{
    state.counters["paints_per_iter"]
        = benchmark::Counter(static_cast<double>(paintsAfter - paintsBefore) / static_cast<double>(state.iterations()));
}

void BM_RecordUntilPainted(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    BoardWindow& board = f.board();
    const rr::bench::PaintCounter paints(board);
    const int before = paints.count();
    for (auto _ : state) {
        f.recorder->RecordResult(rr::DrawWeightedKind(f.seeded));
        board.repaint();
    }
    reportPaints(state, before, paints.count());
}
BENCHMARK(BM_RecordUntilPainted)->Arg(60)->ArgName("rows_before")->Repetitions(5)->ReportAggregatesOnly();

void BM_UndoUntilPainted(benchmark::State& state)
{
    Fixture f(60);
    BoardWindow& board = f.board();
    const rr::bench::PaintCounter counter(board);
    int paints = 0;
    for (auto _ : state) {
        const int before = counter.count();
        f.recorder->model().undoLastSpin();
        board.repaint();
        paints += counter.count() - before;
        // Back to 46 rows for the next undo, painted outside the timing.
        state.PauseTiming();
        f.recorder->RecordResult(rr::DrawWeightedKind(f.seeded));
        board.repaint();
        state.ResumeTiming();
    }
    reportPaints(state, 0, paints);
}
BENCHMARK(BM_UndoUntilPainted)->Repetitions(5)->ReportAggregatesOnly();

// range(0): the view flag toggled (1 standard, 2 colour, 3 icon, 4 omission).
void BM_ViewChangeUntilPainted(benchmark::State& state)
{
    Fixture f(60);
    BoardWindow& board = f.board();
    const rr::bench::PaintCounter paints(board);
    const int flag = static_cast<int>(state.range(0));
    const int before = paints.count();
    for (auto _ : state) {
        f.recorder->model().toggleView(flag);
        board.repaint();
    }
    reportPaints(state, before, paints.count());
}
BENCHMARK(BM_ViewChangeUntilPainted)->DenseRange(1, 4)->ArgName("flag")->Repetitions(5)->ReportAggregatesOnly();

// The same view change left to the event loop, as the program runs it: the
// update is posted and painted when the loop comes round. Catches a second paint.
void BM_ViewChangeThroughEventLoop(benchmark::State& state)
{
    Fixture f(60);
    BoardWindow& board = f.board();
    const rr::bench::PaintCounter paints(board);
    const int before = paints.count();
    for (auto _ : state) {
        f.recorder->model().toggleView(view::Colour);
        const int target = paints.count() + 1;
        while (paints.count() < target)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // a second paint would land here
    }
    reportPaints(state, before, paints.count());
}
BENCHMARK(BM_ViewChangeThroughEventLoop)->Repetitions(5)->ReportAggregatesOnly();

// A press on the pad's peacock button, through its hotspot, until the board is painted.
void BM_PadPressUntilPainted(benchmark::State& state)
{
    Fixture f(60);
    BoardWindow& board = f.board();
    const rr::bench::PaintCounter paints(board);
    Hotspot* peacock = f.recorder->Sr().buttons().An(3);
    const int before = paints.count();
    for (auto _ : state) {
        QTest::mousePress(peacock, Qt::LeftButton);
        board.repaint();
        state.PauseTiming();
        QTest::mouseRelease(peacock, Qt::LeftButton);
        state.ResumeTiming();
    }
    reportPaints(state, before, paints.count());
    state.counters["rows"] = f.recorder->road().RecordCount;
}
BENCHMARK(BM_PadPressUntilPainted)->Repetitions(5)->ReportAggregatesOnly();

} // namespace
