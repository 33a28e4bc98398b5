#pragma once

#include <cstdint>
#include <optional>

#include "logic/watch/thumb.h"

namespace rr::watch {

// Decides, capture by capture, when the watched picture has come to rest, and
// whether a spin lay before that rest. A spin is a spin phase (the picture
// changing, without a rest, for at least a real spin's length) between two
// rests: the same animal twice counts twice because the game's animation lies
// between, while a picture that settles again without one (a window laid over
// the rectangle and taken away, a flicker, a blink) is no new spin; where it
// shows something else than the last result it is only worth a question. Rests
// are judged by time, not by a count of captures, so the caller may capture
// faster while the picture moves.
class SettleDetector
{
public:
    struct Params
    {
        double changeThreshold{6.0}; // thumbs further apart than this differ
        std::int64_t settleMs{150}; // unchanged this long makes a rest
        std::int64_t spinMs{500}; // changing this long between two rests makes a spin
    };

    enum class Step {
        Moving, // differs from the capture before
        Steady, // unchanged, not (or no longer) a new rest
        Baseline, // the first rest since watching began, with nothing moving before
        Settled, // a new rest after a spin phase: one spin
        Changed, // a rest on another picture than the last result, with no spin phase before it
    };

    SettleDetector() = default;
    explicit SettleDetector(Params params) : m_params(params) { }

    /* atMs: when the capture was taken, on any clock that does not go back. */
    Step feed(const Thumb& thumb, std::int64_t atMs);
    void reset();

    /* Parts of the picture left out of every comparison (nullptr: none); the
       mask must outlive the detector or be replaced. */
    void setIgnored(const CellMask* ignored) { m_ignored = ignored; }
    void setSpinMs(std::int64_t ms) { m_params.spinMs = ms; }
    /* More of the picture is left out now. spun: a spin's worth of the picture
       moved meanwhile. Otherwise what moved since the last rest was the part now
       left out: back at that rest when the picture is the same, else the change
       starts over from here. */
    void ignoredGrew(std::int64_t atMs, bool spun);
    /* The player said the picture at rest is a result (a question answered). */
    void takeRestAsResult();

    /* The picture of the latest rest. */
    const std::optional<Thumb>& rest() const { return m_rest; }
    /* The picture of the latest result: the baseline or a rest after a spin. */
    const std::optional<Thumb>& result() const { return m_result; }
    /* True while the picture has changed and its rest is not decided yet: the
       time to capture often, since each capture may be the one that settles. */
    bool deciding() const { return !m_reported; }
    /* The picture has been changing for a spin's length since its last rest. */
    bool spinning(std::int64_t atMs) const { return changingMs(atMs) >= m_params.spinMs; }
    /* How long the picture has been changing without a rest, 0 at rest. */
    std::int64_t changingMs(std::int64_t atMs) const { return m_leftAt && !m_reported ? atMs - *m_leftAt : 0; }
    /* The length of the change before the latest rest. */
    std::int64_t lastChangeMs() const { return m_lastChangeMs; }
    const Params& params() const { return m_params; }

private:
    double differ(const Thumb& a, const Thumb& b) const;

    Params m_params;
    const CellMask* m_ignored{nullptr};
    std::optional<Thumb> m_anchor; // first capture of the current unchanged run
    std::int64_t m_anchorAt{0};
    bool m_reported{true}; // the current run was decided already
    std::optional<std::int64_t> m_leftAt; // the first capture that broke the last rest (or the start)
    bool m_moved{false}; // a capture differed since the last rest
    std::int64_t m_lastChangeMs{0};
    std::optional<Thumb> m_rest;
    std::optional<Thumb> m_result;
};

} // namespace rr::watch
