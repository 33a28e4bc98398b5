#pragma once

// Helpers of the logic's tests; the recorder's own set-up is in recorder_fixture.h.
#include <QObject>

#include "logic/road/result_kind.h"

namespace rr::test {

// A window's control or timer by its object name, as the diagnostics find them.
template <class T> T& child(const QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s has no %s", qPrintable(parent.objectName()), name);
    return *found;
}

// A uniform number that the weighted draw turns into kind k (the middle of its first slot).
inline double uniformFor(ResultKind k)
{
    for (int n = 1; n <= 48; ++n) {
        if (kindForSlot(n) == k)
            return (n - 0.5) / 48.0;
    }
    return -1.0;
}

} // namespace rr::test
