#include "logic/watch/settle_detector.h"

namespace rr::watch {

void SettleDetector::reset()
{
    const CellMask* ignored = m_ignored;
    *this = SettleDetector(m_params);
    m_ignored = ignored;
}

double SettleDetector::differ(const Thumb& a, const Thumb& b) const
{
    return m_ignored ? distance(a, b, *m_ignored) : distance(a, b);
}

void SettleDetector::takeRestAsResult()
{
    if (m_rest && m_reported)
        m_result = m_rest;
}

void SettleDetector::ignoredGrew(std::int64_t atMs, bool spun)
{
    if (spun || m_reported || !m_anchor)
        return;
    if (m_rest && differ(*m_anchor, *m_rest) <= m_params.changeThreshold) {
        m_reported = true;
        m_moved = false;
        m_leftAt.reset();
        return;
    }
    if (m_rest)
        m_leftAt = atMs;
}

SettleDetector::Step SettleDetector::feed(const Thumb& thumb, std::int64_t atMs)
{
    // Compared with the first capture of the run, not the one before, so a slow
    // fade cannot creep through in steps each too small to see.
    if (!m_anchor || differ(thumb, *m_anchor) > m_params.changeThreshold) {
        if (!m_anchor) {
            m_leftAt = atMs; // not at rest until it settles
        } else {
            m_moved = true;
            if (m_reported)
                m_leftAt = atMs; // a rest ends here
        }
        m_anchor = thumb;
        m_anchorAt = atMs;
        m_reported = false;
        return Step::Moving;
    }
    if (m_reported || atMs - m_anchorAt < m_params.settleMs)
        return Step::Steady;
    m_reported = true;
    // The change lasted until this run began; short runs within it were no rest.
    const bool moved = m_moved;
    m_lastChangeMs = moved && m_leftAt ? m_anchorAt - *m_leftAt : 0;
    m_moved = false;
    m_leftAt.reset();
    m_rest = thumb;
    if (!moved && !m_result) {
        m_result = thumb;
        return Step::Baseline;
    }
    // Watching began mid-change: no rest before it, so no whole spin was seen.
    const bool spun = m_result && m_lastChangeMs >= m_params.spinMs;
    if (spun) {
        m_result = thumb;
        return Step::Settled;
    }
    if (!m_result) {
        m_result = thumb; // what later covers and blinks are held against
        return Step::Changed;
    }
    return differ(thumb, *m_result) > m_params.changeThreshold ? Step::Changed : Step::Steady;
}

} // namespace rr::watch
