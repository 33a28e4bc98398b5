/*
 * Learns which thumb cells keep changing while the rest of the picture stays still, so they can be
 * left out of comparisons. feed compares each capture with the one before, cell by cell. Captures
 * where too much moved are skipped. Per-cell changes are tallied over quiet captures until their
 * summed time reaches the window. Then cells that changed often enough join the mask, up to a cap,
 * and the tallies start over. The mask only grows until reset.
 */
#include "logic/watch/restless_cells.h"

#include <algorithm>
#include <cmath>

namespace rr::watch {

// Rebuilds from the same params, dropping the mask, the tallies and the previous capture.
void RestlessCells::reset()
{
    *this = RestlessCells(m_params);
}

bool RestlessCells::feed(const Thumb& thumb, std::int64_t atMs)
{
    // The first capture only becomes the reference; there is nothing to compare it with yet.
    if (!m_previous) {
        m_previous = thumb;
        m_previousAt = atMs;
        return false;
    }
    const std::int64_t sincePrevious = atMs - m_previousAt;
    m_previousAt = atMs;
    std::array<bool, kCells> changed{};
    int count = 0;
    for (int c = 0; c < kCells; ++c) {
        if (m_mask[static_cast<std::size_t>(c)])
            continue;
        if (cellDistance(thumb, *m_previous, c) > m_params.cellChange) {
            changed[static_cast<std::size_t>(c)] = true;
            ++count;
        }
    }
    m_previous = thumb;
    // Most of it moves (a spin, a cover): nothing to learn from; the quiet
    // moments of several short rests add up.
    m_loud = count > m_params.quietShare * (kCells - m_count);
    if (m_loud)
        return false;
    m_quietMs += sincePrevious;
    ++m_windowCaptures;
    for (int c = 0; c < kCells; ++c)
        m_changes[static_cast<std::size_t>(c)] += changed[static_cast<std::size_t>(c)] ? 1 : 0;
    if (m_quietMs < m_params.windowMs)
        return false;
    // With 20 quiet captures and restlessShare 0.3 this needs round(6.0) = 6 changes, but never
    // fewer than minChanges.
    const int needed
        = std::max(m_params.minChanges, static_cast<int>(std::lround(m_params.restlessShare * m_windowCaptures)));
    int added = 0;
    // With maxShare 0.4 this is int(230.4) = 230 cells. Cells are taken in row order until the cap
    // is hit.
    const int most = int(m_params.maxShare * kCells);
    for (int c = 0; c < kCells && m_count + added < most; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (!m_mask[i] && m_changes[i] >= needed) {
            m_mask[i] = true;
            ++added;
        }
    }
    m_count += added;
    m_quietMs = 0;
    m_windowCaptures = 0;
    m_changes.fill(0);
    return added > 0;
}

} // namespace rr::watch
