#include "logic/road/road_model.h"

#include <cstring>

namespace rr {
namespace {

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

// Miss counts of a row follow from the row above, since the count always
// starts at the board's top row.
void missesOfRow(Road& road, int row)
{
    for (int c = 1; c <= 8; ++c) {
        const std::int32_t above = row > 1 ? road.MissGrid[row - 1][c] : 0;
        road.MissGrid[row][c] = road.HitGrid[row][c] != 0 ? 0 : above + 1;
    }
}

void logRow(Road& road, int row)
{
    const auto& marks = road.HitGrid[row];
    for (int c = 1; c <= 8; ++c) {
        if (marks[c] > 0)
            road.ResultLog[row] = marks[c];
    }
    if (marks[kind::Shark] == kind::Shark)
        road.ResultLog[row] = kind::Shark;
}

void addTotals(Road& road, int row, std::int32_t sign)
{
    const auto& marks = road.HitGrid[row];
    for (int c = 1; c <= kColumns; ++c)
        road.HitTotals[c] += marks[c] > 0 ? sign : 0;
}

} // namespace

// Rows below GridRow are always empty and the rows above it never change
// while the board fills, so a record there only works out its own row: the
// result is the same as recomputing the whole board, at a fraction of the cost.
void TimZj_Loop1(Road& road, ResultKind kind)
{
    if (road.GridRow <= kRows) {
        const int row = road.GridRow;
        if (row == 1)
            road.HitTotals = {}; // Qing0 leaves the old totals behind
        fillRow(road, row, kind);
        missesOfRow(road, row);
        logRow(road, row);
        addTotals(road, row, +1);
        road.RecordCount = row;
    } else {
        addTotals(road, 1, -1); // the top row leaves the board
        // Rows are contiguous, so the scroll of rows 2-46 to 1-45 is one move.
        std::memmove(&road.RowKindGrid[1], &road.RowKindGrid[2], sizeof(road.RowKindGrid[0]) * (kRows - 1));
        std::memmove(&road.HitGrid[1], &road.HitGrid[2], sizeof(road.HitGrid[0]) * (kRows - 1));
        road.RowKindGrid[kRows] = {};
        road.HitGrid[kRows] = {};
        fillRow(road, kRows, kind);
        // Counts restart at the new top row, and a row without marks keeps the
        // log entry of its position, so both are worked out for every row.
        for (int r = 1; r <= kRows; ++r) {
            missesOfRow(road, r);
            logRow(road, r);
        }
        addTotals(road, kRows, +1);
        road.RecordCount = kRows;
    }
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
    for (int r = 1; r <= kRows; ++r)
        road.ResultLog[r] = 0;
    road.RecordCount = 0;
}

} // namespace rr
