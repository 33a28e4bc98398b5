#include "logic/stats/fit_test.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "logic/road/road_model.h"
#include "logic/road/statistics.h"

namespace rr {
namespace {

// Probabilities a hair apart from rounding are the same probability.
constexpr double kSameLogP = 1e-9;

struct Enumeration
{
    std::array<double, kOutcomes> logP{};
    std::vector<double> logFactorial;
    double limit{0.0}; // the observed vector's log chance
    double total{0.0};

    // Adds the chance of every vector whose first i entries are fixed (their
    // share of the log chance: partial) with `left` spins to spread.
    void walk(int i, std::int64_t left, double partial)
    {
        if (i == kOutcomes - 1) {
            const double logChance = partial + static_cast<double>(left) * logP[static_cast<std::size_t>(i)]
                - logFactorial[static_cast<std::size_t>(left)];
            if (logChance <= limit + kSameLogP)
                total += std::exp(logChance);
            return;
        }
        for (std::int64_t x = 0; x <= left; ++x) {
            walk(i + 1, left - x,
                partial + static_cast<double>(x) * logP[static_cast<std::size_t>(i)]
                    - logFactorial[static_cast<std::size_t>(x)]);
        }
    }
};

} // namespace

std::array<double, kOutcomes> outcomeProbabilities()
{
    std::array<double, kOutcomes> p{};
    for (std::size_t i = 0; i < kOutcomeKinds.size(); ++i)
        p[i] = columnWeight(kOutcomeKinds[i]) / 48.0;
    return p;
}

double exactMultinomialP(const OutcomeCounts& counts)
{
    const std::int64_t n = std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
    Q_ASSERT(n >= 0 && n <= kExactTestMaxSpins);
    Enumeration e;
    const auto p = outcomeProbabilities();
    for (std::size_t i = 0; i < p.size(); ++i)
        e.logP[i] = std::log(p[i]);
    e.logFactorial.resize(static_cast<std::size_t>(n) + 1);
    for (std::int64_t k = 0; k <= n; ++k)
        e.logFactorial[static_cast<std::size_t>(k)] = std::lgamma(static_cast<double>(k) + 1.0);
    // The common n! is left out of every term alike, then put back.
    for (std::size_t i = 0; i < counts.size(); ++i)
        e.limit += static_cast<double>(counts[i]) * e.logP[i] - e.logFactorial[static_cast<std::size_t>(counts[i])];
    const double logN = e.logFactorial[static_cast<std::size_t>(n)];
    e.walk(0, n, 0.0);
    return std::min(1.0, e.total * std::exp(logN));
}

double chiSquareUpperTail(double x, int degrees)
{
    Q_ASSERT(degrees >= 1);
    if (!(x > 0.0))
        return 1.0;
    // Integer degrees have a closed form: Q(k/2, y) with y = x/2 is
    // e^-y * sum y^i / i! (i < k/2) for even k, and for odd k
    // erfc(sqrt(y)) + e^-y * sum y^(i-1/2) / Gamma(i+1/2) (1 <= i <= (k-1)/2).
    // Each term in logs, so a far tail neither overflows nor loses its digits.
    const double y = x / 2.0;
    const double logY = std::log(y);
    double sum = 0.0;
    if (degrees % 2 == 0) {
        for (int i = 0; i < degrees / 2; ++i)
            sum += std::exp(i * logY - y - std::lgamma(i + 1.0));
    } else {
        sum = std::erfc(std::sqrt(y));
        for (int i = 1; i <= (degrees - 1) / 2; ++i)
            sum += std::exp((i - 0.5) * logY - y - std::lgamma(i + 0.5));
    }
    return std::min(1.0, sum);
}

FitResult fitTest(const OutcomeCounts& counts)
{
    FitResult r;
    r.spins = std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
    if (r.spins == 0)
        return r;
    const auto p = outcomeProbabilities();
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double expected = static_cast<double>(r.spins) * p[i];
        const double d = static_cast<double>(counts[i]) - expected;
        r.chiSquare += d * d / expected;
    }
    r.chiSquareP = chiSquareUpperTail(r.chiSquare, r.degrees);
    if (r.spins <= kExactTestMaxSpins)
        r.exactP = exactMultinomialP(counts);
    return r;
}

QString pText(double p)
{
    if (p < 0.001)
        return QStringLiteral("p < 0.001");
    // Three decimals under 0.01, else two: "p = 0.003", "p = 0.42".
    return QStringLiteral("p = %1").arg(p, 0, 'f', p < 0.01 ? 3 : 2);
}

QString fitVerdict(const FitResult& result)
{
    if (result.spins == 0)
        return QStringLiteral("局数太少，无法判断");
    if (result.p() < kFitUnlikely)
        return QStringLiteral("这台机器的结果不太可能出自游戏赔率，") + pText(result.p());
    return QStringLiteral("这台机器的结果与游戏赔率相符");
}

double longestMissChance(int column, std::int64_t longest, std::int64_t spins)
{
    return longestMissChance(column, longest, std::vector<std::int64_t>{spins});
}

double longestMissChance(int column, std::int64_t longest, const std::vector<std::int64_t>& runs)
{
    Q_ASSERT(column >= 1 && column <= kColumns);
    Q_ASSERT(longest >= 0);
    if (longest == 0)
        return 1.0;
    // Runs shorter than the miss cannot hold it; the others, longest last.
    std::vector<std::int64_t> lengths;
    for (const std::int64_t n : runs) {
        Q_ASSERT(n >= 0);
        if (n >= longest)
            lengths.push_back(n);
    }
    if (lengths.empty())
        return 0.0;
    std::sort(lengths.begin(), lengths.end());
    const double hit = columnWeight(column) / 48.0;
    const double q = 1.0 - hit;
    const double runOfMisses = std::pow(q, static_cast<double>(longest));
    // none[n]: the chance that n spins hold no miss of `longest` or more. The
    // first such miss ends at spin n when spins n-L+1..n miss, spin n-L hits
    // (or is before the first), and nothing before it held one. Only the last
    // L + 1 values are needed: a ring, where the slot of none[n] still holds
    // none[n-L-1] until it is written. One pass up to the longest run reads
    // every run's none[n]; the runs are independent, so their chances multiply.
    const auto L = static_cast<std::size_t>(longest);
    std::vector<double> ring(L + 1, 1.0); // none[k] = 1 for k < L
    double previous = 1.0; // none[n-1]
    double noneInAny = 1.0;
    std::size_t slot = L;
    auto next = lengths.begin();
    for (std::int64_t n = longest; next != lengths.end(); ++n) {
        const double firstEndsHere = n == longest ? runOfMisses : hit * runOfMisses * ring[slot];
        previous -= firstEndsHere;
        ring[slot] = previous;
        slot = slot == L ? 0 : slot + 1;
        for (; next != lengths.end() && *next == n; ++next)
            noneInAny *= std::clamp(previous, 0.0, 1.0);
    }
    return std::clamp(1.0 - noneInAny, 0.0, 1.0);
}

double longestMissChanceOfAnyColumn(int column, std::int64_t longest, std::int64_t spins)
{
    return std::min(1.0, static_cast<double>(kColumns) * longestMissChance(column, longest, spins));
}

double longestMissChanceOfAnyColumn(int column, std::int64_t longest, const std::vector<std::int64_t>& runs)
{
    return std::min(1.0, static_cast<double>(kColumns) * longestMissChance(column, longest, runs));
}

} // namespace rr
