// Statistics against the board's own record: one record on a full board, the
// board scope of 46 rows, a session spin, and the recount after an undo.
#include <benchmark/benchmark.h>

#include "logic/road/random_source.h"
#include "logic/road/road_model.h"
#include "logic/road/statistics.h"

namespace {

rr::Road fullBoard()
{
    rr::SeededRandom random(7);
    rr::Road road;
    for (int i = 0; i < 60; ++i)
        rr::TimZj_Loop1(road, rr::DrawWeightedKind(random));
    return road;
}

void BM_RecordOnFullBoard(benchmark::State& state)
{
    rr::Road road = fullBoard();
    rr::ResultKind k = 1;
    for (auto _ : state) {
        rr::TimZj_Loop1(road, k);
        k = k % 8 + 1;
        benchmark::DoNotOptimize(road);
    }
}
BENCHMARK(BM_RecordOnFullBoard);

void BM_BoardStatistics(benchmark::State& state)
{
    const rr::Road road = fullBoard();
    for (auto _ : state)
        benchmark::DoNotOptimize(rr::boardStatistics(road));
}
BENCHMARK(BM_BoardStatistics);

// A record's share of the session: the running counters, then the figures read.
void BM_SessionRecordAndRead(benchmark::State& state)
{
    rr::SessionLog session;
    rr::SeededRandom random(11);
    for (int i = 0; i < state.range(0); ++i)
        session.record(rr::DrawWeightedKind(random));
    rr::ResultKind k = 1;
    for (auto _ : state) {
        session.record(k);
        k = k % 8 + 1;
        benchmark::DoNotOptimize(session.statistics());
    }
}
BENCHMARK(BM_SessionRecordAndRead)->Arg(100)->Arg(100000);

// An undo leaves the counters stale; the next read counts the whole log again.
void BM_SessionUndoAndRead(benchmark::State& state)
{
    rr::SessionLog session;
    rr::SeededRandom random(13);
    for (int i = 0; i < state.range(0); ++i)
        session.record(rr::DrawWeightedKind(random));
    for (auto _ : state) {
        session.undo();
        benchmark::DoNotOptimize(session.statistics());
        session.record(rr::kind::Shark);
    }
}
BENCHMARK(BM_SessionUndoAndRead)->Arg(1000)->Arg(100000);

} // namespace

// main comes from benchmark_main.
