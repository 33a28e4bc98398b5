#pragma once

#include <cstdint>

namespace rr {

// Outcome of one spin: 1-4 birds, 5-8 beasts, 10 shark. 9 and 11 are the group
// marks of the board's birds and beasts columns; 0 means no outcome.
using ResultKind = std::int32_t;

namespace kind {
inline constexpr ResultKind None = 0;
inline constexpr ResultKind Swallow = 1;
inline constexpr ResultKind Pigeon = 2;
inline constexpr ResultKind Peacock = 3;
inline constexpr ResultKind Eagle = 4;
inline constexpr ResultKind Lion = 5;
inline constexpr ResultKind Monkey = 6;
inline constexpr ResultKind Panda = 7;
inline constexpr ResultKind Rabbit = 8;
inline constexpr ResultKind Birds = 9;
inline constexpr ResultKind Shark = 10;
inline constexpr ResultKind Beasts = 11;
} // namespace kind

constexpr bool isAnimal(ResultKind k)
{
    return k >= 1 && k <= 8;
}
constexpr bool isBird(ResultKind k)
{
    return k >= 1 && k <= 4;
}
constexpr bool isBeast(ResultKind k)
{
    return k >= 5 && k <= 8;
}
/* Kinds that leave marks on the board: the animals and the shark. */
constexpr bool isOutcome(ResultKind k)
{
    return isAnimal(k) || k == kind::Shark;
}

/* The game's 48 equally likely slots. 1 <= n <= 48. */
ResultKind kindForSlot(int n);

/* How many of the 48 slots give kind k (0 for anything but an outcome). */
int slotWeight(ResultKind k);

} // namespace rr
