/*
 * Reduces a frame to a 24 by 24 RGB thumb by averaging the frame pixels that fall in each cell. It
 * also measures how far two thumbs are apart over all bytes, over unmasked cells or over one cell.
 * Every distance is a mean absolute channel difference, so it stays on the 0 to 255 scale however
 * many cells are compared.
 */
#include "logic/watch/thumb.h"

#include <cstdlib>

namespace rr::watch {

Thumb thumbOf(const Frame& frame)
{
    constexpr int n = Thumb::kSide;
    // Sums per thumb cell; a cell takes the frame pixels whose left/top edge falls in it.
    std::array<std::uint32_t, n * n * 3> sums{};
    std::array<std::uint32_t, n * n> counts{};
    const int w = frame.width;
    std::vector<int> cellOfColumn(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        cellOfColumn[static_cast<std::size_t>(x)] = x * n / w;
    for (int y = 0; y < frame.height; ++y) {
        const int row = y * n / frame.height;
        const std::uint32_t* line = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
        std::uint32_t* rowSums = sums.data() + row * n * 3;
        std::uint32_t* rowCounts = counts.data() + row * n;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = line[x];
            const int cell = cellOfColumn[static_cast<std::size_t>(x)];
            // Red, green and blue come from bits 16, 8 and 0 of 0xAARRGGBB; alpha is dropped.
            rowSums[cell * 3] += (p >> 16) & 0xFF;
            rowSums[cell * 3 + 1] += (p >> 8) & 0xFF;
            rowSums[cell * 3 + 2] += p & 0xFF;
            ++rowCounts[cell];
        }
    }
    Thumb thumb;
    constexpr std::size_t cells = std::size_t(n) * n;
    for (std::size_t i = 0; i < cells; ++i) {
        const std::uint32_t c = counts[i];
        if (c == 0) {
            // A frame smaller than the thumb: take the cell above or left of it.
            const std::size_t from = i >= std::size_t(n) ? i - n : (i > 0 ? i - 1 : 0);
            for (std::size_t ch = 0; ch < 3; ++ch)
                thumb.rgb[i * 3 + ch] = thumb.rgb[from * 3 + ch];
            continue;
        }
        for (std::size_t ch = 0; ch < 3; ++ch)
            thumb.rgb[i * 3 + ch] = static_cast<std::uint8_t>((sums[i * 3 + ch] + c / 2) / c);
    }
    return thumb;
}

double distance(const Thumb& a, const Thumb& b)
{
    int total = 0;
    for (int i = 0; i < Thumb::kBytes; ++i)
        total += std::abs(int(a.rgb[static_cast<std::size_t>(i)]) - int(b.rgb[static_cast<std::size_t>(i)]));
    // The largest total, 1728 bytes times 255, fits in an int.
    return double(total) / Thumb::kBytes;
}

double distance(const Thumb& a, const Thumb& b, const CellMask& ignored)
{
    int total = 0;
    int cells = 0;
    for (int c = 0; c < Thumb::kSide * Thumb::kSide; ++c) {
        if (ignored[static_cast<std::size_t>(c)])
            continue;
        ++cells;
        for (int ch = 0; ch < 3; ++ch) {
            const std::size_t i = static_cast<std::size_t>(c) * 3 + static_cast<std::size_t>(ch);
            total += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
        }
    }
    // Every cell masked counts as no difference, so comparisons then always find the thumbs alike.
    return cells == 0 ? 0.0 : double(total) / (cells * 3);
}

int cellDistance(const Thumb& a, const Thumb& b, int cell)
{
    int total = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const std::size_t i = static_cast<std::size_t>(cell) * 3 + static_cast<std::size_t>(ch);
        total += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    }
    // Integer division truncates: a channel sum of 62 gives 20.
    return total / 3;
}

} // namespace rr::watch
