/*
 * Steps the simulator one tick: SimStep 1-10 draws a uniform flicker, the tick that reaches 11
 * also draws the weighted outcome, 18 wraps to 1 for a 17-tick cycle, and dangVisible holds on
 * even steps.
 */
#include "logic/sim/sim_step.h"

#include <QtGlobal>

namespace rr {

SimTickResult simulatorTick(SimCounters& counters, RandomSource& random)
{
    Q_ASSERT(counters.SimStep >= 0 && counters.SimStep <= kSimCycle);
    SimTickResult result;
    const std::int32_t s = counters.SimStep;
    if (s >= 1 && s <= kSimLastFlickerStep)
        result.flicker = uniformPick(random, 8); // any animal, each equally likely
    counters.SimStep = s + 1;
    if (counters.SimStep == kSimOutcomeStep)
        result.outcome = DrawWeightedKind(random);
    if (counters.SimStep == kSimCycle + 1)
        counters.SimStep = 1;
    result.dangVisible = counters.SimStep % 2 == 0;
    return result;
}

} // namespace rr
