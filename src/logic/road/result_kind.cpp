/*
 * Maps each of the 48 equally likely slots to a kind by fixed ranges, and finds a kind's weight by
 * counting its slots.
 */
#include "logic/road/result_kind.h"

#include <QtGlobal>

namespace rr {

ResultKind kindForSlot(int n)
{
    Q_ASSERT(n >= 1 && n <= 48);
    if (n <= 7)
        return kind::Pigeon;
    if (n <= 16)
        return kind::Peacock;
    if (n <= 21)
        return kind::Swallow;
    if (n <= 23)
        return kind::Eagle;
    if (n == 24)
        return kind::Shark;
    if (n <= 32)
        return kind::Monkey;
    if (n <= 40)
        return kind::Panda;
    if (n <= 45)
        return kind::Lion;
    if (n <= 47)
        return kind::Rabbit;
    // Slot 48 is the shark's second slot beside 24, so slotWeight(Shark) is 2.
    return kind::Shark;
}

int slotWeight(ResultKind k)
{
    int weight = 0;
    for (int n = 1; n <= 48; ++n)
        weight += kindForSlot(n) == k ? 1 : 0;
    return weight;
}

} // namespace rr
