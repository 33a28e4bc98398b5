#pragma once

// A deliberately plain account of the road, written from the board's rules
// rather than from the board's code: the rows are a list of kinds, and every
// grid, total, cell and footer label is worked out again from that list each
// time it is asked for. The road model, the cell views and the real windows
// are held against it; nothing here calls the road's own functions (Road is
// only the container the grids are compared in).

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "logic/road/road_model.h"

namespace rr::test {

inline constexpr int kBoardRows = 46;
inline constexpr int kBoardColumns = 11;

// Expected look of one cell: picture index (-1 none), background, caption
// (0 for empty), text colour and font size of the caption.
struct ExpectedCell
{
    int picture{-1};
    std::uint32_t background{0xFFFFFF};
    std::int32_t caption{0};
    std::uint32_t textColour{0x404040};
    int fontSize{8};
};

struct ExpectedFooter
{
    std::int32_t caption{0};
    std::uint32_t textColour{0x000080};
};

// The game's 48 slots, in order: which kind each run of slots gives.
inline int referenceKindForSlot(int n)
{
    struct Run
    {
        int last;
        int kind;
    };
    static constexpr std::array<Run, 10> runs{
        {{7, 2}, {16, 3}, {21, 1}, {23, 4}, {24, 10}, {32, 6}, {40, 7}, {45, 5}, {47, 8}, {48, 10}}};
    for (const Run& run : runs) {
        if (n <= run.last)
            return run.kind;
    }
    return 0;
}

inline int referenceWeightedKind(double r)
{
    return referenceKindForSlot(static_cast<int>(r * 48.0) + 1);
}

class RoadReference
{
public:
    // --- the road ---

    // Kinds without a mark (0, 9, 11) still take a row.
    void record(int kind)
    {
        if (m_gridRow > kBoardRows)
            m_rows.erase(m_rows.begin()); // the top row scrolls off
        m_rows.push_back(kind);
        m_recordCount = static_cast<int>(m_rows.size());
        // The log mirrors every row that holds a mark; an unmarked row keeps its entry.
        for (int r = 1; r <= static_cast<int>(m_rows.size()); ++r) {
            if (leavesMark(m_rows[r - 1]))
                m_log[r] = m_rows[r - 1];
        }
        // The stored totals are counted at a record only; emptying the board leaves them.
        for (int c = 1; c <= kBoardColumns; ++c)
            m_totals[c] = markedRows(c);
        m_painted = true;
        ++m_gridRow;
    }

    void emptyBoard()
    {
        m_rows.clear();
        m_gridRow = 1;
        m_painted = false;
    }

    void replay(int n)
    {
        emptyBoard();
        for (int i = 1; i <= n; ++i)
            record(m_log[i]);
    }

    // May take the count below 0 on an empty board; the next record sets it again.
    void undo()
    {
        m_recordCount -= 1;
        replay(m_recordCount);
    }

    void clear()
    {
        emptyBoard();
        for (int r = 1; r <= kBoardRows; ++r)
            m_log[r] = 0;
        m_recordCount = 0;
    }

    void toggleView(int flag)
    {
        m_flags[flag] = m_flags[flag] == 0 ? 1 : 0;
        if (flag == 1) {
            for (int f = 2; f <= 4; ++f)
                m_flags[f] = 0;
        }
        replay(m_recordCount);
    }

    const std::vector<int>& rows() const { return m_rows; }
    int log(int r) const { return m_log[r]; }
    int recordCount() const { return m_recordCount; }
    int gridRow() const { return m_gridRow; }
    int flag(int i) const { return m_flags[i]; }
    void setFlag(int i, int v) { m_flags[i] = v; }

    // --- what the board holds ---

    static bool leavesMark(int kind) { return (kind >= 1 && kind <= 8) || kind == 10; }

    // Columns a kind marks: its own animal column and its group, or the shark's.
    static bool marks(int kind, int column)
    {
        if (kind >= 1 && kind <= 8)
            return column == kind || column == (kind <= 4 ? 9 : 11);
        return kind == 10 && column == 10;
    }

    bool cellMarked(int row, int column) const
    {
        return row <= static_cast<int>(m_rows.size()) && marks(m_rows[row - 1], column);
    }

    int markedRows(int column) const
    {
        return static_cast<int>(
            std::count_if(m_rows.begin(), m_rows.end(), [column](int kind) { return marks(kind, column); }));
    }

    // Rows without a mark in an animal column, from the top row down to this one.
    int missRun(int row, int column) const
    {
        if (column > 8 || row > static_cast<int>(m_rows.size()))
            return 0;
        int run = 0;
        for (int r = 1; r <= row; ++r)
            run = cellMarked(r, column) ? 0 : run + 1;
        return run;
    }

    // The grids, log, totals and counters the road model must hold now:
    // row kinds across the animal columns, marks as their column's number,
    // miss runs in the animal columns, empty rows below the last.
    Road grids() const
    {
        Road road;
        for (int r = 1; r <= static_cast<int>(m_rows.size()); ++r) {
            const int kind = m_rows[static_cast<std::size_t>(r - 1)];
            for (int c = 1; c <= kBoardColumns; ++c) {
                const auto rr = static_cast<std::size_t>(r);
                const auto cc = static_cast<std::size_t>(c);
                if (c <= 8) {
                    road.RowKindGrid[rr][cc] = kind;
                    road.MissGrid[rr][cc] = missRun(r, c);
                }
                if (marks(kind, c))
                    road.HitGrid[rr][cc] = c;
            }
        }
        for (int c = 1; c <= kBoardColumns; ++c)
            road.HitTotals[static_cast<std::size_t>(c)] = m_totals[static_cast<std::size_t>(c)];
        for (int r = 1; r <= kBoardRows; ++r)
            road.ResultLog[static_cast<std::size_t>(r)] = m_log[static_cast<std::size_t>(r)];
        road.RecordCount = m_recordCount;
        road.GridRow = m_gridRow;
        road.painted = m_painted;
        return road;
    }

    // --- what the board shows ---

    ExpectedCell cell(int row, int column) const
    {
        ExpectedCell cell;
        const bool filled = row <= static_cast<int>(m_rows.size());
        const int kind = filled ? m_rows[row - 1] : 0;
        if (cellMarked(row, column)) {
            const bool tick = m_flags[3] != 0 && column <= 8;
            cell.picture = tick ? 0 : column;
        }
        if (m_flags[2] == 1 && filled && column <= 8) {
            switch (kind) {
            case 2:
                cell.background = 0xFF8080;
                break;
            case 3:
                cell.background = 0xFFC080;
                break;
            case 6:
                cell.background = 0xFFFF80;
                break;
            case 7:
                cell.background = 0x80FF80;
                break;
            default:
                break;
            }
        }
        if (m_flags[4] == 1) {
            cell.caption = missRun(row, column);
            if (row == kBoardRows) {
                cell.textColour = 0x000000;
                cell.fontSize = 9;
            }
        }
        return cell;
    }

    ExpectedFooter footer(int column) const
    {
        ExpectedFooter footer;
        footer.caption = markedRows(column);
        if (footer.caption > 10)
            footer.textColour = 0xFF0000;
        return footer;
    }

private:
    std::vector<int> m_rows; // top to bottom, at most 46
    std::array<int, kBoardRows + 1> m_log{}; // entries 1-46; stale ones stay
    std::array<int, kBoardColumns + 1> m_totals{}; // columns 1-11, as of the last record
    int m_recordCount{0};
    int m_gridRow{1};
    bool m_painted{false};
    std::array<int, 6> m_flags{}; // 1 standard, 2 colour, 3 icon, 4 omission, 5 simulator
};

} // namespace rr::test
