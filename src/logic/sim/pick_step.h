#pragma once

#include "logic/road/random_source.h"
#include "logic/road/result_kind.h"
#include "logic/sim/sim_counters.h"

namespace rr {

inline constexpr int kReelFrames = 6;

// When a pick of a given length shows its frames, its outcome and closes.
struct PickSchedule
{
    int lastFrameTick; // reel frames on PickTick 0..lastFrameTick
    int outcomeTick;
    int closeTick; // the window closes on the first tick with PickTick >= closeTick
};

/* 1 <= length <= 3 */
PickSchedule pickSchedule(int length);

// What the random-pick window does after one tick of TimZP.
struct PickTickResult
{
    int frame{0}; // reel frame to show (1-6), 0: none this tick
    ResultKind outcome{kind::None}; // picked kind to show, None: none this tick
    bool close{false};

    friend bool operator==(const PickTickResult&, const PickTickResult&) = default;
};

// The counting half of JiXuanLoop: PickTick back to 0 and a new PickLength
// (1-3, equally likely). PickFrame carries on from the previous pick.
void startPick(PickCounters& counters, RandomSource& random);

/* One tick; counters.PickLength is 1-3 (startPick ran). Draws once, on the outcome tick. */
PickTickResult pickTick(PickCounters& counters, RandomSource& random);

} // namespace rr
