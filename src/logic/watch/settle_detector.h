#pragma once

#include <optional>

#include "logic/watch/thumb.h"

namespace rr::watch {

// Decides, capture by capture, when the watched picture has come to rest. A spin
// is a rest after a change: the same animal twice counts twice because the
// game's spin animation lies between, while a picture that blinks once and
// comes back is no new spin.
class SettleDetector
{
public:
    struct Params
    {
        double changeThreshold{6.0}; // thumbs further apart than this differ
        int settleCaptures{2}; // unchanged captures that make a rest
        int minAwayCaptures{3}; // captures away from the last rest that make a spin
    };

    enum class Step {
        Moving, // differs from the capture before
        Steady, // unchanged, not (or no longer) a new rest
        Baseline, // the first rest since watching began, with nothing moving before
        Settled, // a new rest after a change: one spin
    };

    SettleDetector() = default;
    explicit SettleDetector(Params params) : m_params(params) { }

    Step feed(const Thumb& thumb);
    void reset();

    /* The picture of the latest rest. */
    const std::optional<Thumb>& rest() const { return m_rest; }

private:
    Params m_params;
    std::optional<Thumb> m_anchor; // first capture of the current unchanged run
    int m_unchanged{0};
    bool m_reported{true}; // the current run was decided already
    bool m_movedSinceStart{false};
    int m_away{0}; // captures since the last rest that differed from it
    std::optional<Thumb> m_rest;
};

} // namespace rr::watch
