/*
 * Runs the random-pick window: startPick resets PickTick and draws a length of 1-3, then each
 * pickTick reads that length's schedule to step the reel frame, draw the weighted outcome once and
 * report closing. PickFrame is never reset, so one pick's reel carries on from the last.
 */
#include "logic/sim/pick_step.h"

#include <QtGlobal>

namespace rr {

PickSchedule pickSchedule(int length)
{
    Q_ASSERT(length >= 1 && length <= 3);
    switch (length) {
    case 1:
        return {5, 6, 15};
    case 2:
        return {7, 8, 18};
    default:
        return {9, 10, 20};
    }
}

void startPick(PickCounters& counters, RandomSource& random)
{
    counters.PickTick = 0;
    counters.PickLength = uniformPick(random, 3);
}

PickTickResult pickTick(PickCounters& counters, RandomSource& random)
{
    const PickSchedule schedule = pickSchedule(counters.PickLength);
    const std::int32_t t = counters.PickTick;
    PickTickResult result;
    if (t >= 0 && t <= schedule.lastFrameTick) {
        counters.PickFrame += 1;
        // Stepping past 6 wraps to 1, so frames run 1-6 and a fresh 0 shows frame 1 first.
        if (counters.PickFrame >= kReelFrames + 1)
            counters.PickFrame = 1;
        result.frame = counters.PickFrame;
    }
    if (t == schedule.outcomeTick)
        result.outcome = DrawWeightedKind(random);
    if (t >= schedule.closeTick)
        result.close = true;
    // PickTick keeps counting past closeTick, so close stays true on every later tick until
    // startPick runs again.
    counters.PickTick = t + 1;
    return result;
}

} // namespace rr
