#pragma once

#include <cstdint>
#include <vector>

#include "logic/road/result_kind.h"

namespace rr {

// Uniform numbers in [0, 1). Production reseeds from the clock before every
// draw; tests inject a scripted sequence.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual double uniform() = 0;
};

// Reseeds from a high-resolution clock on every call, as the game's draw does.
class ClockSeededRandom final : public RandomSource
{
public:
    double uniform() override;

private:
    std::uint64_t m_calls{0}; // keeps two draws within one clock tick apart
};

// Replays a fixed list of numbers, then starts over. For tests and benchmarks.
class ScriptedRandom final : public RandomSource
{
public:
    explicit ScriptedRandom(std::vector<double> values);
    double uniform() override;
    void push(double v) { m_values.push_back(v); }
    int calls() const { return m_calls; }

private:
    std::vector<double> m_values;
    std::size_t m_next{0};
    int m_calls{0};
};

// A seeded, repeatable generator (splitmix64) for soak tests and benchmarks.
class SeededRandom final : public RandomSource
{
public:
    explicit SeededRandom(std::uint64_t seed) : m_state(seed) { }
    double uniform() override;

private:
    std::uint64_t m_state;
};

/* The uniform number of the slot n = floor(r * 48) + 1, 0 <= r < 1. */
int slotFromUniform(double r);

// The weighted draw: one of 1-8 or 10, with the weights of the 48 slots.
ResultKind DrawWeightedKind(RandomSource& random);

/* floor(r * count) + 1: an equally likely value from 1 to count. */
int uniformPick(RandomSource& random, int count);

} // namespace rr
