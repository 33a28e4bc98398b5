#pragma once

#include <cstdint>

namespace rr {

// The simulator window's own counter; it survives loading and unloading.
struct SimCounters
{
    std::int32_t SimStep{0};
};

// The random-pick window's own counters; they survive loading and unloading.
struct PickCounters
{
    std::int32_t PickTick{0};
    std::int32_t PickLength{0};
    std::int32_t PickFrame{0};
};

} // namespace rr
