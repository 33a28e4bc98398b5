#pragma once

#include <cstdint>
#include <optional>

#include "logic/watch/thumb.h"

namespace rr::watch {

// Decides, capture by capture, when the watched picture has come to rest. A spin
// is a rest after a change: the same animal twice counts twice because the
// game's spin animation lies between, while a picture that blinks once and
// comes back is no new spin. Rests are judged by time, not by a count of
// captures, so the caller may capture faster while the picture moves.
class SettleDetector
{
public:
    struct Params
    {
        double changeThreshold{6.0}; // thumbs further apart than this differ
        std::int64_t settleMs{150}; // unchanged this long makes a rest
        std::int64_t minAwayMs{200}; // away from the last rest this long makes a spin
    };

    enum class Step {
        Moving, // differs from the capture before
        Steady, // unchanged, not (or no longer) a new rest
        Baseline, // the first rest since watching began, with nothing moving before
        Settled, // a new rest after a change: one spin
    };

    SettleDetector() = default;
    explicit SettleDetector(Params params) : m_params(params) { }

    /* atMs: when the capture was taken, on any clock that does not go back. */
    Step feed(const Thumb& thumb, std::int64_t atMs);
    void reset();

    /* The picture of the latest rest. */
    const std::optional<Thumb>& rest() const { return m_rest; }
    /* True while the picture has changed and its rest is not decided yet: the
       time to capture often, since each capture may be the one that settles. */
    bool deciding() const { return !m_reported; }
    const Params& params() const { return m_params; }

private:
    Params m_params;
    std::optional<Thumb> m_anchor; // first capture of the current unchanged run
    std::int64_t m_anchorAt{0};
    bool m_reported{true}; // the current run was decided already
    bool m_movedSinceStart{false};
    // Captures since the last rest that differed from it: the first and the last.
    std::optional<std::int64_t> m_awayFrom;
    std::int64_t m_awayTo{0};
    std::optional<Thumb> m_rest;
};

} // namespace rr::watch
