/*
 * Works out per-column hit and miss statistics from a run of outcomes. StatisticsAccumulator folds
 * spins one at a time into per-column counters and builds RoadStatistics from them on request.
 * statisticsOf and boardStatistics run it over a span, the latter over the board's log rows.
 * SessionLog holds the newest spins one by one so they can be taken back, and folds older ones
 * into a settled accumulator. kindName and roadText format outcomes as text.
 */
#include "logic/road/statistics.h"

#include <algorithm>

#include <QtGlobal>

namespace rr {
namespace {

// Worked out once: the weights come from the 48-slot table.
const std::array<int, kColumns + 1>& columnWeights()
{
    static const auto weights = [] {
        std::array<int, kColumns + 1> w{};
        for (int c = 1; c <= kColumns; ++c) {
            // The shark is listed as 10. The group marks 9 and 11 are not outcomes, so they add no
            // weight.
            for (ResultKind k : {1, 2, 3, 4, 5, 6, 7, 8, 10})
                w[static_cast<std::size_t>(c)] += hitsColumn(k, c) ? slotWeight(k) : 0;
        }
        return w;
    }();
    return weights;
}

} // namespace

int columnWeight(int column)
{
    Q_ASSERT(column >= 1 && column <= kColumns);
    return columnWeights()[static_cast<std::size_t>(column)];
}

bool hitsColumn(ResultKind k, int column)
{
    switch (column) {
    case kind::Birds:
        return isBird(k);
    case kind::Beasts:
        return isBeast(k);
    case kind::Shark:
        return k == kind::Shark;
    default:
        return isAnimal(k) && k == column;
    }
}

void StatisticsAccumulator::add(ResultKind k)
{
    // Columns a kind marks, one bit each; anything but an outcome marks none.
    static const auto masks = [] {
        std::array<std::uint32_t, kColumns + 1> m{};
        // Kinds 9 and 11 get an empty mask, because hitsColumn accepts only 1-8 and 10 as spins.
        for (ResultKind kind = 1; kind <= kColumns; ++kind) {
            for (int c = 1; c <= kColumns; ++c)
                m[static_cast<std::size_t>(kind)] |= hitsColumn(kind, c) ? 1u << c : 0u;
        }
        return m;
    }();
    // A kind outside 1-11, such as 0, hits nothing but still counts as a spin, so every column's
    // miss run grows.
    const std::uint32_t hit = k >= 1 && k <= kColumns ? masks[static_cast<std::size_t>(k)] : 0u;
    ++m_spins;
    for (int c = 1; c <= kColumns; ++c) {
        Counter& n = m_counters[static_cast<std::size_t>(c)];
        if (hit & (1u << c)) {
            ++n.hits;
            // Example: two misses and then a hit add 2 here. result() divides this sum by hits.
            n.missesBeforeHits += n.currentMiss;
            n.currentMiss = 0;
            n.longestStreak = std::max(n.longestStreak, ++n.currentStreak);
        } else {
            n.currentStreak = 0;
            n.longestMiss = std::max(n.longestMiss, ++n.currentMiss);
        }
    }
}

RoadStatistics StatisticsAccumulator::result() const
{
    RoadStatistics out;
    out.spins = m_spins;
    const auto& weights = columnWeights();
    for (int c = 1; c <= kColumns; ++c) {
        const Counter& n = m_counters[static_cast<std::size_t>(c)];
        ColumnStats& s = out.columns[static_cast<std::size_t>(c)];
        s.hits = n.hits;
        // Example: 96 spins in the birds column (weight 23) give 96 * 23 / 48 = 46 expected hits.
        s.expected = m_spins * weights[static_cast<std::size_t>(c)] / 48.0;
        s.deviation = n.hits - s.expected;
        s.currentMiss = n.currentMiss;
        s.longestMiss = n.longestMiss;
        s.hasAverageMiss = n.hits > 0;
        s.averageMiss = n.hits > 0 ? static_cast<double>(n.missesBeforeHits) / n.hits : 0.0;
        s.currentStreak = n.currentStreak;
        s.longestStreak = n.longestStreak;
    }
    return out;
}

RoadStatistics statisticsOf(std::span<const ResultKind> spins)
{
    StatisticsAccumulator acc;
    for (ResultKind k : spins)
        acc.add(k);
    return acc.result();
}

RoadStatistics boardStatistics(const Road& road)
{
    // Clamping keeps the span within log rows 1-46 whatever RecordCount holds.
    const int rows = std::clamp(road.RecordCount, 0, kRows);
    return statisticsOf(std::span<const ResultKind>(road.ResultLog.data() + 1, static_cast<std::size_t>(rows)));
}

void SessionLog::record(ResultKind k)
{
    m_recent.push_back(k);
    // Once more than kUndoDepth spins are held, the oldest is folded into the settled counters and
    // can no longer be undone.
    if (m_recent.size() > kUndoDepth) {
        m_settled.add(m_recent.front());
        ++m_settledSpins;
        m_recent.pop_front();
    }
}

bool SessionLog::undo()
{
    if (m_recent.empty())
        return false;
    m_recent.pop_back();
    return true;
}

void SessionLog::clear()
{
    m_settled.reset();
    m_settledSpins = 0;
    m_recent.clear();
}

RoadStatistics SessionLog::statistics() const
{
    // Works on a copy, so asking for statistics leaves the settled counters as they are. The cost
    // grows with the recent spins, not the whole session.
    StatisticsAccumulator all = m_settled;
    for (ResultKind k : m_recent)
        all.add(k);
    return all.result();
}

QString kindName(ResultKind k)
{
    static const char* const names[]
        = {"", "燕子", "鸽子", "孔雀", "老鹰", "狮子", "猴子", "熊猫", "兔子", "飞禽", "鲨鱼", "走兽"};
    // Index 0 only aligns the names with the kind codes. 0 and anything past 11 return an empty
    // QString.
    if (k < 1 || k > kind::Beasts)
        return {};
    return QString::fromUtf8(names[k]);
}

QString roadText(const Road& road, std::span<const bool> watched)
{
    QString text;
    const int rows = std::clamp(road.RecordCount, 0, kRows);
    for (int r = 1; r <= rows; ++r) {
        const ResultKind k = road.ResultLog[static_cast<std::size_t>(r)];
        text += QString::number(k) + QLatin1Char(' ') + kindName(k);
        // A watched span shorter than the rows leaves the later rows unmarked.
        if (static_cast<std::size_t>(r - 1) < watched.size() && watched[static_cast<std::size_t>(r - 1)])
            text += QStringLiteral(" 看屏");
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace rr
