#pragma once

#include "logic/road/random_source.h"
#include "logic/road/result_kind.h"
#include "logic/sim/sim_counters.h"

namespace rr {

// One simulated spin takes 17 ticks: ten random flicker tiles, then the
// weighted outcome, which stays on screen for the rest of the cycle.
inline constexpr int kSimCycle = 17;
inline constexpr int kSimOutcomeStep = 11; // SimStep after the tick that draws
inline constexpr int kSimLastFlickerStep = 10;

// What the simulator window does after one tick of TimSan.
struct SimTickResult
{
    ResultKind flicker{kind::None}; // tile to show in ImXs (1-8), None: no flicker this tick
    ResultKind outcome{kind::None}; // drawn kind to show and record, None: no outcome this tick
    bool dangVisible{false};

    friend bool operator==(const SimTickResult&, const SimTickResult&) = default;
};

/* One tick. counters.SimStep is 0 (fresh process) or 1-17; it is 1-17 afterwards.
   Draws one uniform number per flicker and one per outcome, in that order. */
SimTickResult simulatorTick(SimCounters& counters, RandomSource& random);

} // namespace rr
