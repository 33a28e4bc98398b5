#pragma once

#include <optional>
#include <vector>

#include "logic/road/result_kind.h"
#include "logic/watch/restless_cells.h"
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
        Ask, // a spin not recognised, or another picture without a spin: question() shows it until a press answers
        NoSpin, // another picture without a spin while a spin's question is open: nothing
    };
    struct Step
    {
        Decision decision{Decision::None};
        ResultKind kind{kind::None};
        Match match;
        bool spun{false}; // a spin phase came before this rest
        bool questionDropped{false}; // a spin phase began: the open question went unanswered
        bool restlessChanged{false}; // restless() changed
        bool maskGrew{false}; // more parts found that never rest
    };
    enum class Undone {
        Nothing, // not one of ours
        Recognition, // a spin this session recorded: its sample goes, the picture is asked again
        Lesson, // a hand spin that answered a question: what it taught is forgotten, the question is back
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
    /* The newest spin was taken back. */
    Undone spinUndone();
    void recordCleared();
    /* A spin recognised from `thumb` was corrected to kind (1-8, 10): the
       sample that made the mistake goes and the picture is taught as kind.
       True when the samples changed. */
    bool recognitionCorrected(const Thumb& thumb, ResultKind kind);
    /* kind: 1-8 or 10. */
    void forget(ResultKind kind);
    void forgetAll();
    /* One sample only; an undo after it never brings it back.
       0 <= index < samples().samples().size() */
    void removeSample(int index);

    /* Until every kind has a sample nothing is recorded by itself: an untaught
       animal might look just like a taught one. */
    bool allKindsTaught() const;

    /* A change is being watched to its rest: capture often. */
    bool deciding() const { return m_detector.deciding(); }
    /* The picture has not rested for longer than any taught spin. */
    bool restless() const { return m_restless; }
    /* The shortest change taken for a spin, learned from the taught spins. */
    std::int64_t spinMs() const { return m_detector.params().spinMs; }
    /* Longer than this without a rest is restless(). */
    std::int64_t restlessMs() const;
    const std::optional<Thumb>& question() const;
    const std::optional<Thumb>& latest() const { return m_latest; }
    SampleSet& samples() { return m_samples; }
    const SampleSet& samples() const { return m_samples; }
    const RestlessCells& restlessCells() const { return m_cells; }

private:
    struct AutoSpin
    {
        Thumb thumb;
        int sample{-1};
    };
    struct Question
    {
        std::optional<Thumb> thumb;
        bool spun{false};
        std::int64_t changeMs{0};
    };
    // What a hand spin's answer changed, so that its undo can take it back.
    struct Lesson
    {
        std::vector<Sample> samplesBefore;
        std::vector<Thumb> doubtfulBefore;
        Question question;
        bool learnedLength{false};
        int phase{0};
    };

    void applySpinLengths();
    const CellMask* ignored() const { return m_cells.count() > 0 ? &m_cells.mask() : nullptr; }

    SettleDetector m_detector;
    SampleSet m_samples;
    RestlessCells m_cells;
    Question m_question;
    std::optional<Thumb> m_latest;
    std::optional<AutoSpin> m_lastAuto; // the newest spin on the road, when it was ours
    std::optional<Lesson> m_lesson; // the newest spin on the road, when it answered a question
    std::vector<Thumb> m_doubtful; // pictures whose recognition was taken back
    std::vector<std::int64_t> m_spinLengths; // of the taught spins, newest last
    std::int64_t m_defaultSpinMs{m_detector.params().spinMs};
    std::int64_t m_loudMs{0}; // time most of the picture moved since the last rest
    std::optional<std::int64_t> m_lastAt;
    int m_phase{0}; // spin phases seen
    bool m_inSpin{false};
    bool m_restless{false};
};

} // namespace rr::watch
