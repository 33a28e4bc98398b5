/*
 * Turns a board column's current miss into odds and alert levels under the wheel's 48 slots, and
 * builds what the statistics read: a period's newest spins, the 禽/兽 streak chart and a
 * byte-per-spin log that can drop simulated spins. missPerSpin feeds missChance, missOddsText and
 * the alert thresholds. missAlert compares a miss with those thresholds. alertsFor summarises
 * every column, and newlyReached compares two summaries.
 */
#include "logic/stats/miss_odds.h"

#include <QLocale>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>

namespace rr {
namespace {

// The chance that one spin misses the column; a column of weight 6 would give 1 - 6/48 = 0.875.
double missPerSpin(int column)
{
    Q_ASSERT(column >= 1 && column <= kColumns);
    return 1.0 - columnWeight(column) / 48.0;
}

// Three figures are all the odds can tell; the rest would be noise.
double threeFigures(double n)
{
    // The step is 10 to the power of the digits less three: 40503 gives step 100, 405.03 rounds to
    // 405, then 40500. n must be positive.
    const double step = std::pow(10.0, std::floor(std::log10(n)) - 2.0);
    return static_cast<double>(std::llround(n / step)) * step;
}

double levelChance(MissAlert level, const AlertLevels& levels)
{
    // Anything but Rare reads the unusual chance; alertThreshold keeps None out.
    return level == MissAlert::Rare ? levels.rare : levels.unusual;
}

int thresholdFor(int column, double limit)
{
    const double q = missPerSpin(column);
    // The logarithm lands within one of the answer; the powers settle it.
    int n = std::max(0, static_cast<int>(std::floor(std::log(limit) / std::log(q))) - 1);
    while (std::pow(q, n) > limit)
        ++n;
    return n;
}

} // namespace

double missChance(int column, std::int64_t misses)
{
    Q_ASSERT(misses >= 0);
    // No misses gives q^0 = 1.
    return std::pow(missPerSpin(column), static_cast<double>(misses));
}

QString oneInText(double chance)
{
    Q_ASSERT(chance > 0.0);
    if (chance >= 1.0)
        return QStringLiteral("-");
    return oddsText(-std::log10(chance));
}

QString oddsText(double log10Odds)
{
    Q_ASSERT(log10Odds >= 0.0);
    // An exponent of 0 is odds of 1 in 1.
    if (log10Odds <= 0.0)
        return QStringLiteral("-");
    // Beyond a million 亿 only the size is worth telling.
    if (log10Odds >= 12.0)
        return QStringLiteral("1 in 10^%1").arg(std::llround(log10Odds));
    const double n = std::pow(10.0, log10Odds);
    // One decimal under ten, else three figures.
    if (n < 9.95)
        return QStringLiteral("1 in %1").arg(n, 0, 'f', 1);
    // At 999.5 rounding would give 1000, so it goes on to the grouped form and shows "1,000".
    if (n < 999.5)
        return QStringLiteral("1 in %1").arg(std::llround(n));
    const double figures = threeFigures(n);
    // E.g. 4050.3 has step 10 and becomes 4050, "1 in 4,050".
    if (figures < 10000.0) {
        QLocale grouped = QLocale::c(); // "4,050": the C locale leaves the commas out by default
        grouped.setNumberOptions({});
        return QStringLiteral("1 in ") + grouped.toString(static_cast<qlonglong>(figures));
    }
    // 万 and 亿, the way a Chinese reader counts: one decimal under ten, else
    // three figures, whole.
    for (const auto& [unit, name] : {std::pair{1e4, u"万"}, std::pair{1e8, u"亿"}}) {
        const double v = n / unit;
        if (v < 9.95)
            return QStringLiteral("1 in %1 %2").arg(v, 0, 'f', 1).arg(QStringView(name));
        const long long whole = std::llround(threeFigures(v));
        // Four digits at most: a figure that rounds to 10000 moves on to the next unit.
        if (whole < 10000)
            return QStringLiteral("1 in %1 %2").arg(whole).arg(QStringView(name));
    }
    // Reached only when the 亿 figure rounds up to 10000, just below 10^12.
    return QStringLiteral("1 in 10^12");
}

QString missOddsText(int column, std::int64_t misses)
{
    Q_ASSERT(misses >= 0);
    // From the logarithm: the chance itself runs below the smallest double.
    return oddsText(-static_cast<double>(misses) * std::log10(missPerSpin(column)));
}

int alertThreshold(int column, MissAlert level, const AlertLevels& levels)
{
    Q_ASSERT(level != MissAlert::None);
    Q_ASSERT(column >= 1 && column <= kColumns);
    Q_ASSERT(levels.valid());
    // Custom levels are worked out on every call.
    if (levels != AlertLevels{})
        return thresholdFor(column, levelChance(level, levels));
    // The default levels are asked for every column on every spin: worked out once.
    static const auto thresholds = [] {
        // Rows are columns 1-11, with row 0 unused; index 0 is Unusual and 1 is Rare. The static
        // is built on the first call with default levels.
        std::array<std::array<int, 2>, kColumns + 1> table{};
        for (int c = 1; c <= kColumns; ++c) {
            for (const MissAlert l : {MissAlert::Unusual, MissAlert::Rare})
                table[static_cast<std::size_t>(c)][l == MissAlert::Rare ? 1 : 0] = thresholdFor(c, levelChance(l, {}));
        }
        return table;
    }();
    return thresholds[static_cast<std::size_t>(column)][level == MissAlert::Rare ? 1 : 0];
}

MissAlert missAlert(int column, std::int64_t misses, const AlertLevels& levels)
{
    // Rare is tested first: valid levels put rare below unusual, so its threshold is never
    // shorter.
    if (misses >= alertThreshold(column, MissAlert::Rare, levels))
        return MissAlert::Rare;
    if (misses >= alertThreshold(column, MissAlert::Unusual, levels))
        return MissAlert::Unusual;
    return MissAlert::None;
}

QString levelPercentText(double chance)
{
    // 0.05 -> 95, 0.001 -> 99.9: as many decimals as the chance needs, no more.
    return QString::number(100.0 * (1.0 - chance), 'g', 8) + QLatin1Char('%');
}

int periodRows(Period period)
{
    switch (period) {
    case Period::Rows30:
        return 30;
    case Period::Rows46:
        return kRows;
    case Period::Rows100:
        return 100;
    case Period::WholeRun:
        break;
    }
    // WholeRun gives 0, which callers read as every spin.
    return 0;
}

QString periodName(Period period)
{
    const int rows = periodRows(period);
    return rows == 0 ? QStringLiteral("全场") : QStringLiteral("%1 行").arg(rows);
}

std::span<const ResultKind> periodSpins(std::span<const ResultKind> run, Period period)
{
    const auto rows = static_cast<std::size_t>(periodRows(period));
    // A run no longer than the period is read whole; 120 spins under Rows100 give subspan(20), the
    // newest 100.
    if (rows == 0 || run.size() <= rows)
        return run;
    return run.subspan(run.size() - rows);
}

void StreakChart::add(ResultKind k)
{
    // A shark adds no cell. Before any bird or beast it is counted apart; otherwise it marks the
    // newest cell, and the count stops at UINT16_MAX.
    if (k == kind::Shark) {
        if (m_cells.empty())
            ++m_leadingSharks;
        else if (m_cells.back().sharks < UINT16_MAX)
            ++m_cells.back().sharks;
        return;
    }
    // Kinds that are neither shark nor animal leave the chart as it was.
    if (!isAnimal(k))
        return;
    const Side side = isBird(k) ? Side::Birds : Side::Beasts;
    // m_columnStarts holds the index in m_cells of each column's first cell: bird, bird, beast
    // gives cells 0-2 and starts {0, 2}.
    if (m_cells.empty() || m_cells.back().side != side)
        m_columnStarts.push_back(static_cast<std::int32_t>(m_cells.size()));
    m_cells.push_back({side, 0});
}

int StreakChart::columnLength(int column) const
{
    Q_ASSERT(column >= 0 && column < columnCount());
    const auto i = static_cast<std::size_t>(column);
    // The last column runs to the end of m_cells. In the example above, column 1 is 3 - 2 = 1
    // long.
    const std::int32_t end
        = i + 1 < m_columnStarts.size() ? m_columnStarts[i + 1] : static_cast<std::int32_t>(m_cells.size());
    return end - m_columnStarts[i];
}

const StreakCell& StreakChart::cell(int column, int row) const
{
    // columnLength asserts on the column, so both indices are checked here.
    Q_ASSERT(row >= 0 && row < columnLength(column));
    const std::int32_t start = m_columnStarts[static_cast<std::size_t>(column)];
    return m_cells[static_cast<std::size_t>(start) + static_cast<std::size_t>(row)];
}

StreakChart streakChart(std::span<const ResultKind> run)
{
    StreakChart chart;
    for (ResultKind k : run)
        chart.add(k);
    return chart;
}

void SpinLog::record(ResultKind k, bool simulated)
{
    Q_ASSERT(isOutcome(k));
    // The kind sits in the low bits and 0x80 marks a simulated spin; run and currentMisses mask
    // that bit off.
    m_spins.push_back(static_cast<std::uint8_t>(k) | (simulated ? kSimulatedBit : 0u));
}

bool SpinLog::undo()
{
    if (m_spins.empty())
        return false;
    // Takes the newest spin whatever its source.
    m_spins.pop_back();
    return true;
}

std::vector<ResultKind> SpinLog::run(bool withSimulated) const
{
    std::vector<ResultKind> out;
    out.reserve(m_spins.size());
    for (std::uint8_t s : m_spins) {
        if (withSimulated || !(s & kSimulatedBit))
            out.push_back(s & ~kSimulatedBit);
    }
    return out;
}

std::array<std::int64_t, kColumns + 1> SpinLog::currentMisses(bool withSimulated) const
{
    std::array<std::int64_t, kColumns + 1> misses{};
    std::array<bool, kColumns + 1> hit{};
    // The number of columns not yet hit; the walk stops once it reaches 0.
    int open = kColumns;
    // Back from the newest spin until every column has been hit once: the
    // columns still open are the ones worth reading further.
    for (auto it = m_spins.rbegin(); it != m_spins.rend() && open > 0; ++it) {
        // A left-out spin counts as neither hit nor miss.
        if (!withSimulated && (*it & kSimulatedBit))
            continue;
        const ResultKind k = *it & ~kSimulatedBit;
        for (int c = 1; c <= kColumns; ++c) {
            auto i = static_cast<std::size_t>(c);
            if (hit[i])
                continue;
            // One spin may hit several columns. If the newest spin misses a column and the one
            // before hits it, the miss is 1. A column never hit counts every spin read.
            if (hitsColumn(k, c)) {
                hit[i] = true;
                --open;
            } else {
                ++misses[i];
            }
        }
    }
    return misses;
}

AlertSummary alertsFor(const std::array<std::int64_t, kColumns + 1>& currentMisses, const AlertLevels& levels)
{
    AlertSummary out;
    // The misses are kept beside the levels for display.
    out.misses = currentMisses;
    for (int c = 1; c <= kColumns; ++c) {
        const auto i = static_cast<std::size_t>(c);
        out.columns[i] = missAlert(c, currentMisses[i], levels);
        // The enum order None < Unusual < Rare makes max the highest level.
        out.level = std::max(out.level, out.columns[i]);
    }
    return out;
}

MissAlert newlyReached(const AlertSummary& before, const AlertSummary& after)
{
    MissAlert reached = MissAlert::None;
    for (std::size_t c = 1; c <= static_cast<std::size_t>(kColumns); ++c) {
        // Only a rise counts: Unusual to Rare reports Rare, and a fall or a column that stays at
        // its level adds nothing.
        if (after.columns[c] > before.columns[c])
            reached = std::max(reached, after.columns[c]);
    }
    return reached;
}

} // namespace rr
