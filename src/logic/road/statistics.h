#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include <QString>

#include "logic/road/result_kind.h"
#include "logic/road/road_model.h"

namespace rr {

// Statistics per board column (1-8 the animals, 9 birds, 10 shark, 11 beasts)
// over a run of spins, oldest first. A column is "hit" by a spin that marks it
// on the board.
//
// - hits: spins that hit the column.
// - expected: spins * weight / 48, the weight being the column's share of the
//   game's 48 slots (birds and beasts 23 each, shark 2).
// - deviation: hits - expected.
// - currentMiss: spins since the last hit, counted back from the newest spin
//   (all spins when the column was never hit).
// - longestMiss: the longest run of spins without the column, the open run at
//   either end included.
// - averageMiss: over the hits, the mean number of spins missed just before each
//   hit (since the previous hit, or since the first spin); back-to-back hits count
//   0. Its long-run value is (48 - weight) / weight. No hits: no average.
// - currentStreak: hits in a row ending at the newest spin.
// - longestStreak: the longest run of hits in a row.
struct ColumnStats
{
    std::int32_t hits{0};
    double expected{0.0};
    double deviation{0.0};
    std::int32_t currentMiss{0};
    std::int32_t longestMiss{0};
    bool hasAverageMiss{false};
    double averageMiss{0.0};
    std::int32_t currentStreak{0};
    std::int32_t longestStreak{0};

    friend bool operator==(const ColumnStats&, const ColumnStats&) = default;
};

struct RoadStatistics
{
    std::int32_t spins{0};
    std::array<ColumnStats, kColumns + 1> columns{}; // 1-11 used

    /* 1 <= column <= 11 */
    const ColumnStats& column(int c) const { return columns[static_cast<std::size_t>(c)]; }

    friend bool operator==(const RoadStatistics&, const RoadStatistics&) = default;
};

/* Slots of the 48 that hit board column c. 1 <= c <= 11 */
int columnWeight(int column);
/* Whether a spin of kind k marks board column c. 1 <= c <= 11 */
bool hitsColumn(ResultKind k, int column);

// Running counters: each spin costs a fixed amount of work per column.
class StatisticsAccumulator
{
public:
    void add(ResultKind k);
    void reset() { *this = {}; }
    std::int32_t spins() const { return m_spins; }
    RoadStatistics result() const;

private:
    struct Counter
    {
        std::int32_t hits{0};
        std::int32_t currentMiss{0};
        std::int32_t longestMiss{0};
        std::int64_t missesBeforeHits{0};
        std::int32_t currentStreak{0};
        std::int32_t longestStreak{0};
    };
    std::int32_t m_spins{0};
    std::array<Counter, kColumns + 1> m_counters{};
};

RoadStatistics statisticsOf(std::span<const ResultKind> spins);

/* The board's rows: ResultLog(1) to ResultLog(RecordCount). */
RoadStatistics boardStatistics(const Road& road);

// Every spin since start or since the last confirmed clear, including those that
// scrolled off the board. Only the spins still on the board can be taken back,
// so only the newest 46 are kept one by one; older ones are folded into running
// counters and the log takes the same memory after a million spins as after ten.
class SessionLog
{
public:
    static constexpr std::size_t kUndoDepth = kRows;

    void record(ResultKind k);
    /* Takes back the newest spin; false when none of the newest 46 is left. */
    bool undo();
    void clear();

    std::int32_t size() const { return m_settledSpins + static_cast<std::int32_t>(m_recent.size()); }
    RoadStatistics statistics() const;

private:
    StatisticsAccumulator m_settled; // every spin but the newest kUndoDepth
    std::int32_t m_settledSpins{0};
    std::deque<ResultKind> m_recent;
};

/* Chinese name of an outcome (1-8, 10) or group column (9, 11); empty otherwise. */
QString kindName(ResultKind k);

/* The board's rows as text, oldest first: one "<code> <name>\n" line per row;
   a row r with watched[r - 1] set ends in " 看屏" (the watcher recorded it). */
QString roadText(const Road& road, std::span<const bool> watched = {});

} // namespace rr
