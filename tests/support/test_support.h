#pragma once

#include <QUrl>

#include "app/recorder.h"
#include "logic/road/result_kind.h"

namespace rr::test {

// A recorder on a 1024-wide screen with the test's random source, no lock and
// no browser.
inline RecorderEnvironment testEnvironment(RandomSource* random)
{
    RecorderEnvironment env;
    env.screenWidth = 1024;
    env.random = random;
    env.singleInstance = false;
    env.openUrl = [](const QUrl&) { return true; };
    return env;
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
