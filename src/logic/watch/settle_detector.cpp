#include "logic/watch/settle_detector.h"

namespace rr::watch {

void SettleDetector::reset()
{
    *this = SettleDetector(m_params);
}

SettleDetector::Step SettleDetector::feed(const Thumb& thumb)
{
    if (m_rest && distance(thumb, *m_rest) > m_params.changeThreshold)
        ++m_away;
    // Compared with the first capture of the run, not the one before, so a slow
    // fade cannot creep through in steps each too small to see.
    if (!m_anchor || distance(thumb, *m_anchor) > m_params.changeThreshold) {
        if (m_anchor)
            m_movedSinceStart = true;
        m_anchor = thumb;
        m_unchanged = 0;
        m_reported = false;
        return Step::Moving;
    }
    ++m_unchanged;
    if (m_reported || m_unchanged < m_params.settleCaptures)
        return Step::Steady;
    m_reported = true;
    if (!m_rest) {
        m_rest = thumb;
        m_away = 0;
        return m_movedSinceStart ? Step::Settled : Step::Baseline;
    }
    const bool differs = distance(thumb, *m_rest) > m_params.changeThreshold;
    const bool wasAway = m_away >= m_params.minAwayCaptures;
    m_rest = thumb;
    m_away = 0;
    return differs || wasAway ? Step::Settled : Step::Steady;
}

} // namespace rr::watch
