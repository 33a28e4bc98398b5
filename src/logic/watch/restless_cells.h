#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "logic/watch/thumb.h"

namespace rr::watch {

// Finds the parts of the watched picture that never rest (an animated border,
// a blinking lamp): cells that keep changing while the rest of the picture is
// still. Left out of the comparisons, they no longer keep every result from
// settling. A spin changes most of the picture and is never taken for one.
class RestlessCells
{
public:
    struct Params
    {
        int cellChange{20}; // a cell changed: its mean channel difference is above this
        double quietShare{0.3}; // at most this share of the cells changed: the rest is still
        std::int64_t windowMs{1500}; // quiet time looked at before deciding, added up over rests
        double restlessShare{0.3}; // changed in at least this share of the window's captures
        int minChanges{3}; // and at least this often
        double maxShare{0.4}; // never more than this share of the picture is left out
    };

    RestlessCells() = default;
    explicit RestlessCells(Params params) : m_params(params) { }

    /* atMs: when the capture was taken. True when cells were added to the mask. */
    bool feed(const Thumb& thumb, std::int64_t atMs);
    void reset();

    const CellMask& mask() const { return m_mask; }
    /* The latest capture changed more than the restless parts could: most of the picture moved. */
    bool loud() const { return m_loud; }
    int count() const { return m_count; }

private:
    static constexpr int kCells = Thumb::kSide * Thumb::kSide;

    Params m_params;
    CellMask m_mask{};
    int m_count{0};
    bool m_loud{false};
    std::optional<Thumb> m_previous;
    std::int64_t m_previousAt{0};
    std::int64_t m_quietMs{0}; // quiet time in the window so far
    int m_windowCaptures{0};
    std::array<int, kCells> m_changes{};
};

} // namespace rr::watch
