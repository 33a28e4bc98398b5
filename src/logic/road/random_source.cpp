/*
 * Turns 64-bit generator output into doubles in [0, 1) and maps those to game slots or to equally
 * likely picks. The clock source mixes a fresh clock reading with a call counter on every draw,
 * while the seeded source advances one stored state, so only that one repeats for a given seed.
 */
#include "logic/road/random_source.h"

#include <chrono>
#include <cmath>
#include <utility>

#include <QtGlobal>

namespace rr {
namespace {

std::uint64_t splitmix64(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double toUnit(std::uint64_t bits)
{
    // Since the result is at most (2^53 - 1) / 2^53, floor(r * 48) in slotFromUniform stays at 47
    // and the slot at 48.
    return static_cast<double>(bits >> 11) * 0x1.0p-53; // 53 bits: always < 1
}

} // namespace

double ClockSeededRandom::uniform()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch();
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    // The counter is multiplied in before mixing, so two calls that read the same clock value
    // still get different seeds.
    seed ^= (++m_calls) * 0xD1B54A32D192ED03ull;
    return toUnit(splitmix64(seed));
}

ScriptedRandom::ScriptedRandom(std::vector<double> values) : m_values(std::move(values))
{
    Q_ASSERT(!m_values.empty());
}

double ScriptedRandom::uniform()
{
    ++m_calls;
    const double v = m_values[m_next];
    // Wraps to the first value after the last, so a script of one value returns it forever.
    m_next = (m_next + 1) % m_values.size();
    return v;
}

double SeededRandom::uniform()
{
    return toUnit(splitmix64(m_state));
}

int slotFromUniform(double r)
{
    Q_ASSERT(r >= 0.0 && r < 1.0);
    // Example: r = 0.5 gives floor(24) + 1 = slot 25, which kindForSlot maps to a monkey.
    return static_cast<int>(std::floor(r * 48.0)) + 1;
}

ResultKind DrawWeightedKind(RandomSource& random)
{
    return kindForSlot(slotFromUniform(random.uniform()));
}

int uniformPick(RandomSource& random, int count)
{
    const double r = random.uniform();
    Q_ASSERT(r >= 0.0 && r < 1.0);
    return static_cast<int>(std::floor(r * count)) + 1;
}

} // namespace rr
