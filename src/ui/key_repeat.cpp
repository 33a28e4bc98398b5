#include "ui/key_repeat.h"

#include <algorithm>

namespace rr {

bool KeyRepeat::press(unsigned key, unsigned long timestamp, bool flagged)
{
    const auto held = std::find(m_held.begin(), m_held.end(), key);
    // A release and a press at the same instant are the server's repeat; a time
    // stamp of 0 says nothing, so it never pairs.
    const bool paired = timestamp != 0 && m_anyReleased && m_lastReleased == key && m_lastReleaseAt == timestamp;
    const bool repeat = flagged || held != m_held.end() || paired;
    if (held == m_held.end())
        m_held.push_back(key);
    if (repeat)
        ++m_repeats;
    return !repeat;
}

void KeyRepeat::release(unsigned key, unsigned long timestamp, bool flagged)
{
    if (flagged)
        return; // the first half of a flagged repeat: the key is still down
    std::erase(m_held, key);
    m_lastReleased = key;
    m_lastReleaseAt = timestamp;
    m_anyReleased = true;
}

bool KeyRepeat::held(unsigned key) const
{
    return std::find(m_held.begin(), m_held.end(), key) != m_held.end();
}

void KeyRepeat::clear()
{
    m_held.clear();
    m_anyReleased = false;
}

} // namespace rr
