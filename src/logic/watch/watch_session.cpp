#include "logic/watch/watch_session.h"

#include <algorithm>

namespace rr::watch {
namespace {

constexpr std::size_t kDoubtfulKept = 32;
constexpr std::size_t kSpinLengthsKept = 16;
// A spin is taken from a change this share of the shortest taught spin, never shorter than the floor.
constexpr double kSpinShare = 0.6;
constexpr std::int64_t kSpinFloorMs = 300;
// Restless: nothing taught yet, or twice the longest taught spin, at least the floor.
constexpr std::int64_t kRestlessUntaughtMs = 8000;
constexpr std::int64_t kRestlessFloorMs = 3000;

} // namespace

const std::optional<Thumb>& WatchSession::question() const
{
    return m_question.thumb;
}

std::int64_t WatchSession::restlessMs() const
{
    if (m_spinLengths.empty())
        return kRestlessUntaughtMs;
    return std::max(kRestlessFloorMs, 2 * *std::max_element(m_spinLengths.begin(), m_spinLengths.end()));
}

void WatchSession::applySpinLengths()
{
    if (m_spinLengths.empty()) {
        m_detector.setSpinMs(m_defaultSpinMs);
        return;
    }
    const std::int64_t shortest = *std::min_element(m_spinLengths.begin(), m_spinLengths.end());
    m_detector.setSpinMs(std::max(kSpinFloorMs, std::int64_t(double(shortest) * kSpinShare)));
}

WatchSession::Step WatchSession::feed(const Thumb& thumb, std::int64_t atMs)
{
    m_latest = thumb;
    Step step;
    step.maskGrew = m_cells.feed(thumb, atMs);
    m_detector.setIgnored(ignored());
    if (m_cells.loud() && m_lastAt)
        m_loudMs += atMs - *m_lastAt;
    m_lastAt = atMs;
    if (step.maskGrew)
        m_detector.ignoredGrew(atMs, m_loudMs >= m_detector.params().spinMs);
    const auto settle = m_detector.feed(thumb, atMs);
    if (!m_detector.deciding())
        m_loudMs = 0;
    // A question lives until the next spin phase begins: an entry after that is for another spin.
    if (m_detector.spinning(atMs) && !m_inSpin) {
        m_inSpin = true;
        ++m_phase;
        if (m_question.thumb) {
            m_question = {};
            step.questionDropped = true;
        }
    }
    if (!m_detector.deciding())
        m_inSpin = false;
    const bool restless = m_detector.changingMs(atMs) > restlessMs();
    if (restless != m_restless) {
        m_restless = restless;
        step.restlessChanged = true;
    }
    switch (settle) {
    case SettleDetector::Step::Moving:
    case SettleDetector::Step::Steady:
        return step;
    case SettleDetector::Step::Baseline:
        step.decision = Decision::Baseline;
        return step;
    case SettleDetector::Step::Settled:
        step.spun = true;
        break;
    case SettleDetector::Step::Changed:
        break;
    }
    step.match = m_samples.match(thumb, ignored());
    const double close = m_samples.params().close;
    const bool doubtful = std::any_of(
        m_doubtful.begin(), m_doubtful.end(), [&](const Thumb& d) { return distance(d, thumb) <= close; });
    if (step.spun && step.match.kind != kind::None && !doubtful && allKindsTaught()) {
        step.decision = Decision::Record;
        step.kind = step.match.kind;
        m_lastAuto = AutoSpin{thumb, step.match.sample};
        m_lesson.reset();
        return step;
    }
    // Without a spin it is at most asked, and never in place of a spin's open question.
    if (!step.spun && m_question.thumb && m_question.spun) {
        step.decision = Decision::NoSpin;
        return step;
    }
    step.decision = Decision::Ask;
    m_question = {thumb, step.spun, m_detector.lastChangeMs()};
    return step;
}

bool WatchSession::allKindsTaught() const
{
    for (ResultKind k : kWatchedKinds) {
        if (!m_samples.taught(k))
            return false;
    }
    return true;
}

void WatchSession::restart()
{
    m_detector.reset();
    m_cells.reset();
    m_question = {};
    m_latest.reset();
    m_inSpin = false;
    m_restless = false;
    m_loudMs = 0;
    m_lastAt.reset();
}

bool WatchSession::handSpin(ResultKind kind)
{
    m_lastAuto.reset();
    m_lesson.reset();
    if (!m_question.thumb || !isOutcome(kind))
        return false;
    Lesson lesson{m_samples.samples(), m_doubtful, m_question, false, m_phase};
    const Thumb thumb = *m_question.thumb;
    m_question = {};
    const double close = m_samples.params().close;
    std::erase_if(m_doubtful, [&](const Thumb& d) { return distance(d, thumb) <= close; });
    if (lesson.question.spun) {
        // Its change was a real spin: the length of a spin is learned from it.
        m_spinLengths.push_back(lesson.question.changeMs);
        if (m_spinLengths.size() > kSpinLengthsKept)
            m_spinLengths.erase(m_spinLengths.begin());
        lesson.learnedLength = true;
        applySpinLengths();
    } else if (m_detector.rest() && distance(*m_detector.rest(), thumb) <= m_detector.params().changeThreshold) {
        m_detector.takeRestAsResult(); // the player says it is a result: later covers are held against it
    }
    const bool taught = m_samples.teach(kind, thumb);
    m_lesson = std::move(lesson);
    return taught;
}

void WatchSession::otherSpin()
{
    m_lastAuto.reset();
    m_lesson.reset();
}

WatchSession::Undone WatchSession::spinUndone()
{
    if (m_lesson) {
        Lesson lesson = std::move(*m_lesson);
        m_lesson.reset();
        m_samples.setSamples(std::move(lesson.samplesBefore));
        m_doubtful = std::move(lesson.doubtfulBefore);
        if (lesson.learnedLength) {
            m_spinLengths.pop_back();
            applySpinLengths();
        }
        // Still the same rest: the question is open again for the right answer.
        if (lesson.phase == m_phase && !m_question.thumb)
            m_question = lesson.question;
        return Undone::Lesson;
    }
    if (!m_lastAuto)
        return Undone::Nothing;
    const AutoSpin wrong = *m_lastAuto;
    m_lastAuto.reset();
    if (wrong.sample >= 0 && wrong.sample < int(m_samples.samples().size()))
        m_samples.remove(wrong.sample);
    m_doubtful.push_back(wrong.thumb);
    if (m_doubtful.size() > kDoubtfulKept)
        m_doubtful.erase(m_doubtful.begin());
    return Undone::Recognition;
}

bool WatchSession::recognitionCorrected(const Thumb& thumb, ResultKind kind)
{
    bool changed = false;
    const Match match = m_samples.match(thumb, ignored());
    if (match.sample >= 0 && m_samples.samples()[static_cast<std::size_t>(match.sample)].kind != kind) {
        m_samples.remove(match.sample);
        changed = true;
        // The newest spin's sample, if it was ours, keeps its index for the undo.
        if (m_lastAuto && m_lastAuto->sample == match.sample)
            m_lastAuto->sample = -1;
        else if (m_lastAuto && m_lastAuto->sample > match.sample)
            --m_lastAuto->sample;
    }
    if (m_samples.teach(kind, thumb)) {
        changed = true;
        if (m_lastAuto)
            m_lastAuto->sample = -1; // the set moved under it
    }
    return changed;
}

void WatchSession::recordCleared()
{
    m_lastAuto.reset();
    m_lesson.reset();
}

void WatchSession::forget(ResultKind kind)
{
    m_lastAuto.reset(); // its sample index would be stale
    m_lesson.reset(); // its samples would come back
    m_samples.forget(kind);
}

void WatchSession::removeSample(int index)
{
    const Sample removed = m_samples.samples()[static_cast<std::size_t>(index)];
    m_samples.remove(index);
    // The newest recognition's sample moves up one or is gone.
    if (m_lastAuto && m_lastAuto->sample == index)
        m_lastAuto->sample = -1;
    else if (m_lastAuto && m_lastAuto->sample > index)
        --m_lastAuto->sample;
    // An undone lesson puts back the samples before it: without this one.
    if (m_lesson) {
        auto& before = m_lesson->samplesBefore;
        if (const auto it = std::find(before.begin(), before.end(), removed); it != before.end())
            before.erase(it);
    }
}

void WatchSession::forgetAll()
{
    m_lastAuto.reset();
    m_lesson.reset();
    m_doubtful.clear();
    m_samples.forgetAll();
}

} // namespace rr::watch
