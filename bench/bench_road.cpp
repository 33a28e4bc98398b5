// The road model without windows: one record on a full board, a 46-row replay,
// and what the 506 cells and 11 footers show.
#include <benchmark/benchmark.h>

#include <vector>

#include "logic/road/cell_view.h"
#include "logic/road/random_source.h"
#include "logic/road/road_model.h"

namespace {

using namespace rr;

// A repeatable sequence of outcomes drawn with the game's weights.
std::vector<ResultKind> drawKinds(std::size_t count)
{
    SeededRandom random(20240601);
    std::vector<ResultKind> kinds(count);
    for (auto& k : kinds)
        k = DrawWeightedKind(random);
    return kinds;
}

// A board that has scrolled: more records than rows.
Road fullBoard(const std::vector<ResultKind>& kinds)
{
    Road road;
    for (std::size_t i = 0; i < 60; ++i)
        TimZj_Loop1(road, kinds[i % kinds.size()]);
    return road;
}

// One record on a full board scrolls it; every record after the 46th does.
void BM_RecordFullBoard(benchmark::State& state)
{
    const auto kinds = drawKinds(1024);
    Road road = fullBoard(kinds);
    std::size_t i = 0;
    for (auto _ : state) {
        TimZj_Loop1(road, kinds[i++ & 1023]);
        benchmark::DoNotOptimize(road);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RecordFullBoard);

// A record on a board that is still filling (row 1-46), for comparison.
void BM_RecordFillingBoard(benchmark::State& state)
{
    const auto kinds = drawKinds(1024);
    Road road;
    std::size_t i = 0;
    for (auto _ : state) {
        if (road.GridRow > kRows) {
            state.PauseTiming();
            Qing0(road);
            state.ResumeTiming();
        }
        TimZj_Loop1(road, kinds[i++ & 1023]);
        benchmark::DoNotOptimize(road);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RecordFillingBoard);

// Replays the 46 rows of a full board: what an undo or a view change recomputes.
void BM_Replay46(benchmark::State& state)
{
    const auto kinds = drawKinds(1024);
    Road road = fullBoard(kinds);
    for (auto _ : state) {
        ReplayRoad(road, kRows);
        benchmark::DoNotOptimize(road);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Replay46);

// The undo on a full board: 45 rows replayed. Records one row back untimed.
void BM_Undo46(benchmark::State& state)
{
    const auto kinds = drawKinds(1024);
    Road road = fullBoard(kinds);
    std::size_t i = 0;
    for (auto _ : state) {
        undoLastSpin(road);
        benchmark::DoNotOptimize(road);
        benchmark::ClobberMemory();
        state.PauseTiming();
        TimZj_Loop1(road, kinds[i++ & 1023]);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Undo46);

// Everything the board paints from: 46 x 11 cells and 11 footers.
void cellState(benchmark::State& state, const ViewFlagArray& flags)
{
    const auto kinds = drawKinds(1024);
    const Road road = fullBoard(kinds);
    for (auto _ : state) {
        for (int row = 1; row <= kRows; ++row) {
            for (int column = 1; column <= kColumns; ++column)
                benchmark::DoNotOptimize(cellView(road, flags, row, column));
        }
        for (int column = 1; column <= kColumns; ++column)
            benchmark::DoNotOptimize(footerView(road, column));
    }
}

void BM_CellState_Standard(benchmark::State& state)
{
    cellState(state, ViewFlagArray{});
}
BENCHMARK(BM_CellState_Standard);

void BM_CellState_AllViews(benchmark::State& state)
{
    cellState(state, ViewFlagArray{0, 1, 1, 1, 1, 0});
}
BENCHMARK(BM_CellState_AllViews);

// A record on a full board followed by the cell state the paint reads.
void BM_RecordAndCellState(benchmark::State& state)
{
    const auto kinds = drawKinds(1024);
    Road road = fullBoard(kinds);
    const ViewFlagArray flags{0, 0, 1, 1, 1, 0};
    std::size_t i = 0;
    for (auto _ : state) {
        TimZj_Loop1(road, kinds[i++ & 1023]);
        for (int row = 1; row <= kRows; ++row) {
            for (int column = 1; column <= kColumns; ++column)
                benchmark::DoNotOptimize(cellView(road, flags, row, column));
        }
        for (int column = 1; column <= kColumns; ++column)
            benchmark::DoNotOptimize(footerView(road, column));
    }
}
BENCHMARK(BM_RecordAndCellState);

} // namespace
