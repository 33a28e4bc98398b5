#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <QString>

#include "logic/road/result_kind.h"
#include "logic/road/road_model.h"
#include "logic/road/statistics.h"

namespace rr {

// How unusual a miss is under the game's own wheel: each spin hits board column
// c with p = columnWeight(c) / 48, independently, so a run of at least n spins
// without it has the chance (1 - p)^n.

/* 1 <= column <= 11, misses >= 0. 1 for no misses. */
double missChance(int column, std::int64_t misses);

// Odds as the statistics window shows them, short enough for its cell: "1 in
// 2.5", "1 in 22", "1 in 4,050" (three figures), then in 万 and 亿 ("1 in 6.0
// 万", "1 in 3.2 亿", "1 in 2100 亿": one decimal under ten, else whole), and
// from 10^12 on only the power of ten ("1 in 10^13"). "-" for no odds at all.

/* 0 < chance <= 1; "-" for a chance of 1 (nothing missed). */
QString oneInText(double chance);
/* log10Odds >= 0: the odds are 1 in 10^log10Odds. */
QString oddsText(double log10Odds);
/* The odds of the column's current miss; 1 <= column <= 11, misses >= 0. */
QString missOddsText(int column, std::int64_t misses);

// Two alert levels: a miss longer than 95 % (unusual) or 99.9 % (rare) of that
// column's misses.
enum class MissAlert { None, Unusual, Rare };

inline constexpr double kUnusualChance = 0.05;
inline constexpr double kRareChance = 0.001;

// The chances at which a miss is unusual and rare; the player may set others.
struct AlertLevels
{
    double unusual{kUnusualChance};
    double rare{kRareChance};

    /* Both in (0, 1) and rare below unusual. */
    bool valid() const { return rare > 0.0 && rare < unusual && unusual < 1.0; }
    friend bool operator==(const AlertLevels&, const AlertLevels&) = default;
};

/* The shortest miss of the column that reaches the level: the smallest n with
   (1 - p)^n <= its chance. level: Unusual or Rare; levels valid. */
int alertThreshold(int column, MissAlert level, const AlertLevels& levels = {});
MissAlert missAlert(int column, std::int64_t misses, const AlertLevels& levels = {});
/* "95%", "99.9%": the share of the column's misses that a miss at this chance outlasts. */
QString levelPercentText(double chance);

// The rows the board-scope figures read: the newest 46 (as the board), 30, 100,
// or every spin of the run.
enum class Period { Rows30, Rows46, Rows100, WholeRun };
inline constexpr std::array<Period, 4> kPeriods{Period::Rows30, Period::Rows46, Period::Rows100, Period::WholeRun};
inline constexpr Period kDefaultPeriod = Period::Rows46;

/* The number of newest spins read, 0 for all. */
int periodRows(Period period);
/* "30 行", "46 行", "100 行", "全场". */
QString periodName(Period period);
/* The newest spins of the run that the period reads (oldest first). */
std::span<const ResultKind> periodSpins(std::span<const ResultKind> run, Period period);

// The two-way chart of 禽 / 兽: a new column starts where the side changes, so
// each column is a run of repeats. A shark belongs to neither side: it is marked
// on the cell before it and breaks no run; sharks before the first bird or beast
// are counted apart.
enum class Side : std::int8_t { Birds, Beasts };

struct StreakCell
{
    Side side{Side::Birds};
    std::uint16_t sharks{0}; // sharks that came right after this spin

    friend bool operator==(const StreakCell&, const StreakCell&) = default;
};

class StreakChart
{
public:
    void add(ResultKind k);

    int leadingSharks() const { return m_leadingSharks; }
    int columnCount() const { return static_cast<int>(m_columnStarts.size()); }
    /* 0 <= column < columnCount() */
    int columnLength(int column) const;
    Side columnSide(int column) const { return cell(column, 0).side; }
    /* 0 <= row < columnLength(column) */
    const StreakCell& cell(int column, int row) const;

private:
    int m_leadingSharks{0};
    std::vector<StreakCell> m_cells;
    std::vector<std::int32_t> m_columnStarts;
};

StreakChart streakChart(std::span<const ResultKind> run);

// Every spin of the run with whether the simulator made it, so the figures can
// leave simulated spins out. One byte a spin.
class SpinLog
{
public:
    void record(ResultKind k, bool simulated);
    /* Takes back the newest spin; false when there is none. */
    bool undo();
    void clear() { m_spins.clear(); }

    std::int64_t size() const { return static_cast<std::int64_t>(m_spins.size()); }
    /* The kinds, oldest first; simulated spins only when asked for. */
    std::vector<ResultKind> run(bool withSimulated) const;
    /* The current miss of each column (1-11) over the run, read back from the newest spin. */
    std::array<std::int64_t, kColumns + 1> currentMisses(bool withSimulated) const;

private:
    static constexpr std::uint8_t kSimulatedBit = 0x80;
    std::vector<std::uint8_t> m_spins;
};

/* The highest alert among the columns' current misses; which columns reach it in `columns`. */
struct AlertSummary
{
    MissAlert level{MissAlert::None};
    std::array<MissAlert, kColumns + 1> columns{}; // 1-11 used
    std::array<std::int64_t, kColumns + 1> misses{};
};
AlertSummary alertsFor(const std::array<std::int64_t, kColumns + 1>& currentMisses, const AlertLevels& levels = {});
/* The highest level a column has newly reached from `before` to `after` (a
   column that stays at its level, or falls, reaches nothing); None if none. */
MissAlert newlyReached(const AlertSummary& before, const AlertSummary& after);

} // namespace rr
