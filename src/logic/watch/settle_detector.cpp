#include "logic/watch/settle_detector.h"

namespace rr::watch {

void SettleDetector::reset()
{
    *this = SettleDetector(m_params);
}

SettleDetector::Step SettleDetector::feed(const Thumb& thumb, std::int64_t atMs)
{
    if (m_rest && distance(thumb, *m_rest) > m_params.changeThreshold) {
        if (!m_awayFrom)
            m_awayFrom = atMs;
        m_awayTo = atMs;
    }
    // Compared with the first capture of the run, not the one before, so a slow
    // fade cannot creep through in steps each too small to see.
    if (!m_anchor || distance(thumb, *m_anchor) > m_params.changeThreshold) {
        if (m_anchor)
            m_movedSinceStart = true;
        m_anchor = thumb;
        m_anchorAt = atMs;
        m_reported = false;
        return Step::Moving;
    }
    if (m_reported || atMs - m_anchorAt < m_params.settleMs)
        return Step::Steady;
    m_reported = true;
    if (!m_rest) {
        m_rest = thumb;
        m_awayFrom.reset();
        return m_movedSinceStart ? Step::Settled : Step::Baseline;
    }
    const bool differs = distance(thumb, *m_rest) > m_params.changeThreshold;
    const bool wasAway = m_awayFrom && m_awayTo - *m_awayFrom >= m_params.minAwayMs;
    m_rest = thumb;
    m_awayFrom.reset();
    return differs || wasAway ? Step::Settled : Step::Steady;
}

} // namespace rr::watch
