#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace rr::watch {

// One capture of the watched rectangle: 0xAARRGGBB pixels, row after row.
struct Frame
{
    int width{0};
    int height{0};
    int stride{0}; // pixels from one row to the next
    const std::uint32_t* pixels{nullptr};
};

// A capture boiled down to a small colour picture (area averages). Matching and
// settling compare these, so noise and scaling blur average out and a
// comparison costs next to nothing.
struct Thumb
{
    static constexpr int kSide = 24;
    static constexpr int kBytes = kSide * kSide * 3;
    std::array<std::uint8_t, kBytes> rgb{};

    bool operator==(const Thumb&) const = default;
};

// Thumb cells (row after row) left out of a comparison: parts of the picture
// that never rest.
using CellMask = std::array<bool, Thumb::kSide * Thumb::kSide>;

/* frame: width, height >= 1. Each thumb pixel averages the frame pixels it covers. */
Thumb thumbOf(const Frame& frame);

/* Mean difference of two thumbs per colour channel, 0 (same) to 255. */
double distance(const Thumb& a, const Thumb& b);
/* The same over the cells not in ignored; 0 when every cell is ignored. */
double distance(const Thumb& a, const Thumb& b, const CellMask& ignored);
/* Mean difference of one cell per colour channel, 0 to 255. */
int cellDistance(const Thumb& a, const Thumb& b, int cell);

} // namespace rr::watch
