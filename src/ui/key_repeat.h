#pragma once

#include <vector>

namespace rr {

// Tells a held key's own repeat from a new press, for the windows' keys and the
// global keys alike. X sends a repeat as a release and a press with one time
// stamp; Qt flags the pair only when the press is already queued as it reads the
// release, so a busy moment lets a repeat through unflagged. Windows sends
// presses without releases. A press counts only when the key was up before it.
class KeyRepeat
{
public:
    /* key: any code that names the physical key; timestamp: the window system's
       time of the event, 0 when unknown; flagged: the toolkit's own repeat flag.
       True when this press is a new press, false when it is the key's repeat. */
    bool press(unsigned key, unsigned long timestamp, bool flagged);
    void release(unsigned key, unsigned long timestamp, bool flagged);
    /* Every key up: releases may have gone elsewhere (focus lost). */
    void clear();

    bool held(unsigned key) const;
    /* Presses taken as repeats, since construction. */
    int repeats() const { return m_repeats; }

private:
    std::vector<unsigned> m_held;
    unsigned m_lastReleased{0};
    unsigned long m_lastReleaseAt{0};
    bool m_anyReleased{false};
    int m_repeats{0};
};

} // namespace rr
