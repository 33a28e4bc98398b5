/*
 * Keeps the road's grids for up to kRows spins. Each result fills one row, and once the board is
 * full the rows scroll up by one. Misses, the result log and the column totals are derived again
 * from HitGrid after every spin, so undo and replay clear the grids and feed the log back in.
 */
#include "road/road_model.h"

#include <cstring>

namespace rr {
namespace {

// Every pad column of the row carries the kind. HitGrid marks the animal's own column, plus its
// group's column (birds or beasts) or the shark's.
void fillRow(Road& road, int row, ResultKind kind)
{
    for (int c = 1; c <= 8; ++c)
        road.RowKindGrid[row][c] = kind;
    if (isAnimal(kind))
        road.HitGrid[row][kind] = kind;
    if (isBird(kind))
        road.HitGrid[row][kind::Birds] = kind::Birds;
    else if (isBeast(kind))
        road.HitGrid[row][kind::Beasts] = kind::Beasts;
    else if (kind == kind::Shark)
        road.HitGrid[row][kind::Shark] = kind::Shark;
}

// The count always starts at the board's top row.
void computeMisses(Road& road, int lastRow)
{
    // Only columns 1-8 get miss counts. Example: hits in one column at rows 2 and 5 give misses 1,
    // 0, 1, 2, 0 for rows 1 to 5.
    for (int c = 1; c <= 8; ++c) {
        std::int32_t counter = 0;
        for (int r = 1; r <= lastRow; ++r) {
            counter = road.HitGrid[r][c] != 0 ? 0 : counter + 1;
            road.MissGrid[r][c] = counter;
        }
    }
}

void rebuildLog(Road& road)
{
    // The last marked column among 1-8 sets the entry, and a shark mark overrides it. A row with
    // no marks keeps its old entry, which is what lets ReplayRoad read entries beyond the row it
    // has reached.
    for (int r = 1; r <= kRows; ++r) {
        const auto& marks = road.HitGrid[r];
        for (int c = 1; c <= 8; ++c) {
            if (marks[c] > 0)
                road.ResultLog[r] = marks[c];
        }
        if (marks[kind::Shark] == kind::Shark)
            road.ResultLog[r] = kind::Shark;
    }
}

void countTotals(Road& road)
{
    for (int c = 1; c <= kColumns; ++c)
        road.HitTotals[c] = 0;
    for (int r = 1; r <= kRows; ++r) {
        const auto& marks = road.HitGrid[r];
        for (int c = 1; c <= kColumns; ++c)
            road.HitTotals[c] += marks[c] > 0 ? 1 : 0;
    }
}

} // namespace

void TimZj_Loop1(Road& road, ResultKind kind)
{
    if (road.GridRow <= kRows) {
        const int row = road.GridRow;
        fillRow(road, row, kind);
        computeMisses(road, row);
        road.RecordCount = row;
    } else {
        // Rows are contiguous, so the scroll of rows 2-46 to 1-45 is one move.
        std::memmove(&road.RowKindGrid[1], &road.RowKindGrid[2], sizeof(road.RowKindGrid[0]) * (kRows - 1));
        std::memmove(&road.HitGrid[1], &road.HitGrid[2], sizeof(road.HitGrid[0]) * (kRows - 1));
        // MissGrid is not scrolled, because computeMisses rewrites all kRows rows next.
        road.RowKindGrid[kRows] = {};
        road.HitGrid[kRows] = {};
        fillRow(road, kRows, kind);
        computeMisses(road, kRows);
        road.RecordCount = kRows;
    }
    rebuildLog(road);
    countTotals(road);
    road.painted = true;
    ++road.GridRow;
}

void Qing0(Road& road)
{
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            road.RowKindGrid[r][c] = 0;
            road.HitGrid[r][c] = 0;
            road.MissGrid[r][c] = 0;
        }
    }
    road.GridRow = 1;
    road.painted = false;
}

void ReplayRoad(Road& road, int n)
{
    Qing0(road);
    // Each replayed row rebuilds its own log entry to the same kind. Rows still cleared below it
    // leave their entries alone.
    for (int i = 1; i <= n; ++i)
        TimZj_Loop1(road, road.ResultLog[i]);
}

void undoLastSpin(Road& road)
{
    road.RecordCount -= 1;
    ReplayRoad(road, road.RecordCount);
}

void clearRecord(Road& road)
{
    Qing0(road);
    // Unlike Qing0, this also empties the log, so a later replay has nothing to bring back.
    for (int r = 1; r <= kRows; ++r)
        road.ResultLog[r] = 0;
    road.RecordCount = 0;
}

} // namespace rr
