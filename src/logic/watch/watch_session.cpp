#include "logic/watch/watch_session.h"

#include <algorithm>

namespace rr::watch {
namespace {

constexpr std::size_t kDoubtfulKept = 32;

} // namespace

WatchSession::Step WatchSession::feed(const Thumb& thumb, std::int64_t atMs)
{
    m_latest = thumb;
    Step step;
    switch (m_detector.feed(thumb, atMs)) {
    case SettleDetector::Step::Moving:
    case SettleDetector::Step::Steady:
        return step;
    case SettleDetector::Step::Baseline:
        step.decision = Decision::Baseline;
        return step;
    case SettleDetector::Step::Settled:
        break;
    }
    step.match = m_samples.match(thumb);
    const double close = m_samples.params().close;
    const bool doubtful = std::any_of(
        m_doubtful.begin(), m_doubtful.end(), [&](const Thumb& d) { return distance(d, thumb) <= close; });
    if (step.match.kind != kind::None && !doubtful && allKindsTaught()) {
        step.decision = Decision::Record;
        step.kind = step.match.kind;
        m_question.reset(); // the player let it go unanswered
        m_lastAuto = AutoSpin{thumb, step.match.sample};
        return step;
    }
    step.decision = Decision::Ask;
    m_question = thumb; // replaces an unanswered one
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
    m_question.reset();
    m_latest.reset();
}

bool WatchSession::handSpin(ResultKind kind)
{
    m_lastAuto.reset();
    if (!m_question || !isOutcome(kind))
        return false;
    const Thumb thumb = *m_question;
    m_question.reset();
    const double close = m_samples.params().close;
    std::erase_if(m_doubtful, [&](const Thumb& d) { return distance(d, thumb) <= close; });
    return m_samples.teach(kind, thumb);
}

void WatchSession::otherSpin()
{
    m_lastAuto.reset();
}

bool WatchSession::spinUndone()
{
    if (!m_lastAuto)
        return false;
    const AutoSpin wrong = *m_lastAuto;
    m_lastAuto.reset();
    if (wrong.sample >= 0 && wrong.sample < int(m_samples.samples().size()))
        m_samples.remove(wrong.sample);
    m_doubtful.push_back(wrong.thumb);
    if (m_doubtful.size() > kDoubtfulKept)
        m_doubtful.erase(m_doubtful.begin());
    return true;
}

void WatchSession::recordCleared()
{
    m_lastAuto.reset();
}

void WatchSession::forget(ResultKind kind)
{
    m_lastAuto.reset(); // its sample index would be stale
    m_samples.forget(kind);
}

void WatchSession::forgetAll()
{
    m_lastAuto.reset();
    m_doubtful.clear();
    m_samples.forgetAll();
}

} // namespace rr::watch
