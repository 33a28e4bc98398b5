#pragma once

#include <optional>
#include <vector>

#include "logic/road/result_kind.h"
#include "logic/watch/sample_set.h"
#include "logic/watch/settle_detector.h"

namespace rr::watch {

// The nine outcomes a picture can show, in the pad's order.
inline constexpr ResultKind kWatchedKinds[9] = {1, 2, 3, 4, 5, 6, 7, 8, kind::Shark};

// What the watcher does with each capture, and with the spins it hears of. No
// clock and no screen: the caller feeds thumbs and reports spins.
class WatchSession
{
public:
    enum class Decision {
        None, // nothing settled
        Baseline, // the picture shown when watching began: no spin
        Record, // a spin recognised: record kind with the source "auto"
        Ask, // a spin not recognised: question() shows it until a press answers
    };
    struct Step
    {
        Decision decision{Decision::None};
        ResultKind kind{kind::None};
        Match match;
    };

    WatchSession() = default;
    WatchSession(SettleDetector::Params settle, SampleSet::Params samples) : m_detector(settle), m_samples(samples) { }

    /* atMs: when the capture was taken (see SettleDetector::feed). */
    Step feed(const Thumb& thumb, std::int64_t atMs);
    /* Starts again from a baseline, e.g. after watching was off or the rectangle moved. */
    void restart();

    // Spins as the road hears of them.
    /* A spin entered by hand (pad or key). Answers the open question: true when
       the picture was taught as kind, i.e. the samples changed. */
    bool handSpin(ResultKind kind);
    /* Any other spin that is not this session's (the simulator, ...). */
    void otherSpin();
    /* The newest spin was taken back. Returns true when it was one this session
       recognised: that sample goes, and that picture is asked about again. */
    bool spinUndone();
    void recordCleared();
    /* kind: 1-8 or 10. */
    void forget(ResultKind kind);
    void forgetAll();

    /* Until every kind has a sample nothing is recorded by itself: an untaught
       animal might look just like a taught one. */
    bool allKindsTaught() const;

    /* A change is being watched to its rest: capture often. */
    bool deciding() const { return m_detector.deciding(); }
    const std::optional<Thumb>& question() const { return m_question; }
    const std::optional<Thumb>& latest() const { return m_latest; }
    SampleSet& samples() { return m_samples; }
    const SampleSet& samples() const { return m_samples; }

private:
    struct AutoSpin
    {
        Thumb thumb;
        int sample{-1};
    };

    SettleDetector m_detector;
    SampleSet m_samples;
    std::optional<Thumb> m_question;
    std::optional<Thumb> m_latest;
    std::optional<AutoSpin> m_lastAuto; // the newest spin on the road, when it was ours
    std::vector<Thumb> m_doubtful; // pictures whose recognition was taken back
};

} // namespace rr::watch
