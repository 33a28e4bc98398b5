#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "logic/road/road_model.h"

namespace rr::test {

// Roads written as short text: outcomes separated by spaces, "3 0 10 5".
inline std::vector<ResultKind> kinds(const QString& text)
{
    std::vector<ResultKind> out;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.push_back(part.toInt());
    return out;
}

inline QString text(const std::vector<ResultKind>& values)
{
    QStringList parts;
    for (ResultKind v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(' '));
}

// count outcomes cycling through the given pattern, e.g. repeat("1 2 3", 7) = "1 2 3 1 2 3 1".
inline QString repeat(const QString& pattern, int count)
{
    const std::vector<ResultKind> cycle = kinds(pattern);
    std::vector<ResultKind> out;
    for (int i = 0; i < count; ++i)
        out.push_back(cycle[static_cast<std::size_t>(i) % cycle.size()]);
    return text(out);
}

// Outcomes from..to (1-based, inclusive) of a road text.
inline QString slice(const QString& road, int from, int to)
{
    const std::vector<ResultKind> all = kinds(road);
    return text(std::vector<ResultKind>(all.begin() + (from - 1), all.begin() + to));
}

inline void record(Road& road, const QString& outcomes)
{
    for (ResultKind k : kinds(outcomes))
        TimZj_Loop1(road, k);
}

inline Road roadOf(const QString& outcomes)
{
    Road road;
    record(road, outcomes);
    return road;
}

// What row r shows, read from the marks only (not from ResultLog): the animal
// of columns 1-8 or the shark, 0 for a row without marks.
inline ResultKind rowOutcome(const Road& road, int row)
{
    for (int c = 1; c <= 8; ++c) {
        if (road.HitGrid[row][c] != 0)
            return road.HitGrid[row][c];
    }
    return road.HitGrid[row][10] != 0 ? road.HitGrid[row][10] : 0;
}

// Rows 1..RecordCount as text.
inline QString rows(const Road& road)
{
    std::vector<ResultKind> out;
    for (int r = 1; r <= road.RecordCount && r <= kRows; ++r)
        out.push_back(rowOutcome(road, r));
    return text(out);
}

inline QString totals(const Road& road)
{
    std::vector<ResultKind> out;
    for (int c = 1; c <= kColumns; ++c)
        out.push_back(road.HitTotals[c]);
    return text(out);
}

inline bool rowEmpty(const Road& road, int row)
{
    for (int c = 0; c <= 18; ++c) {
        if (road.RowKindGrid[row][c] != 0 || road.HitGrid[row][c] != 0 || road.MissGrid[row][c] != 0)
            return false;
    }
    return true;
}

} // namespace rr::test
