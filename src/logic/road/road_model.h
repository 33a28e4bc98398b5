#pragma once

#include <array>
#include <cstdint>

#include "logic/road/result_kind.h"

namespace rr {

inline constexpr int kRows = 46; // rows on the board
inline constexpr int kColumns = 11; // 8 animals, birds, shark, beasts
inline constexpr int kLogSize = 7001;

// Grids keep the original numbering: rows 0-46 and columns 0-18, of which rows
// 1-46 and columns 1-11 are used, so every reader indexes them as (row, column).
using Grid = std::array<std::array<std::int32_t, 19>, kRows + 1>;

// The road: what the board holds and the log it is replayed from.
struct Road
{
    Grid RowKindGrid{}; // the row's kind in columns 1-8, for row colouring
    Grid HitGrid{}; // the marks: value c in a marked cell of column c
    Grid MissGrid{}; // animal columns: rows without a mark since the top row
    std::array<std::int32_t, 47> HitTotals{}; // columns 1-11: marked rows
    std::array<std::int32_t, kLogSize> ResultLog{}; // 1-46: the kind of each board row
    std::int32_t RecordCount{0}; // rows in use; an undo on an empty board takes it below 0
    std::int32_t GridRow{1}; // the row the next record fills; 47+ once scrolling
    bool painted{false}; // false after Qing0 until the next record repaints

    friend bool operator==(const Road&, const Road&) = default;
};

// Records one outcome: fills row GridRow, or scrolls once all 46 rows are in use,
// then recomputes miss counts, rebuilds ResultLog from the board and recounts totals.
void TimZj_Loop1(Road& road, ResultKind kind);

// Empties the grids and makes row 1 the next row. ResultLog, RecordCount and
// HitTotals are left as they are.
void Qing0(Road& road);

// Qing0, then records ResultLog(1) to ResultLog(n) again. n <= 0 replays nothing.
void ReplayRoad(Road& road, int n);

// The entry pad's undo: one row fewer, replayed.
void undoLastSpin(Road& road);

// The confirmed clear: empty board, log rows 1-46 zeroed, no rows in use.
void clearRecord(Road& road);

} // namespace rr
