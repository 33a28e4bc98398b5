#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "logic/road/result_kind.h"

namespace rr {

// Whether a machine's results fit the game's odds: the hits of the nine
// outcomes (the eight animals and the shark) against the counts the 48 slots
// predict, and how unusual each column's longest miss is.

inline constexpr int kOutcomes = 9;
/* The outcomes in their order: swallow to rabbit (1-8), then the shark (10). */
inline constexpr std::array<ResultKind, kOutcomes> kOutcomeKinds{1, 2, 3, 4, 5, 6, 7, 8, 10};
/* Hits per outcome, in kOutcomeKinds order. */
using OutcomeCounts = std::array<std::int64_t, kOutcomes>;

/* The share of the 48 slots of each outcome, in kOutcomeKinds order. */
std::array<double, kOutcomes> outcomeProbabilities();

// Up to this many spins the exact multinomial test is worked out as well: the
// chi-square's approximation is poor while the shark, the eagle and the rabbit
// (2 slots each) expect fewer than five hits.
inline constexpr std::int64_t kExactTestMaxSpins = 24;

struct FitResult
{
    std::int64_t spins{0};
    double chiSquare{0.0};
    int degrees{kOutcomes - 1};
    double chiSquareP{1.0}; // the chance of a chi-square at least this large
    std::optional<double> exactP; // the exact multinomial test's p-value, for small counts
    /* The p-value the verdict reads: the exact one where there is one. */
    double p() const { return exactP.value_or(chiSquareP); }
};

/* The chance that a chi-square of `degrees` (>= 1) degrees of freedom is at
   least x: the test's p-value. */
double chiSquareUpperTail(double x, int degrees);

/* The goodness-of-fit test of the counts against the 48 slots. spins 0: p 1. */
FitResult fitTest(const OutcomeCounts& counts);

/* Exact multinomial test: the total chance, under the slots' odds, of every
   outcome vector of the same size no likelier than this one.
   counts' sum <= kExactTestMaxSpins. */
double exactMultinomialP(const OutcomeCounts& counts);

/* Below this p the results are called unlikely under the game's odds. */
inline constexpr double kFitUnlikely = 0.01;
/* "这台机器的结果与游戏赔率相符", or "这台机器的结果不太可能出自游戏赔率，p = 0.003";
   "局数太少，无法判断" without spins. */
QString fitVerdict(const FitResult& result);
/* "p = 0.003", "p = 0.42", "p < 0.001". */
QString pText(double p);

/* The chance that `spins` spins hold a miss of column c (1-11) at least `longest`
   long somewhere: 1 - P(every miss shorter). longest >= 0, spins >= 0. */
double longestMissChance(int column, std::int64_t longest, std::int64_t spins);
/* The same for the most unusual of the eleven columns (Bonferroni: at most 11
   times the chance, valid however the columns depend on one another). */
double longestMissChanceOfAnyColumn(int column, std::int64_t longest, std::int64_t spins);
/* The same over separate runs of these lengths (a miss never runs from one
   into the next): 1 - the product of each run's chance of none. */
double longestMissChance(int column, std::int64_t longest, const std::vector<std::int64_t>& runs);
double longestMissChanceOfAnyColumn(int column, std::int64_t longest, const std::vector<std::int64_t>& runs);

} // namespace rr
