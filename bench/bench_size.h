#pragma once

#include <cstdlib>

// CI runs every benchmark once on a tiny size (bench/smoke.sh sets
// RR_BENCH_SMOKE=1) so that none can rot unseen; the figures come from full runs.
inline bool benchSmoke()
{
    const char* v = std::getenv("RR_BENCH_SMOKE");
    return v != nullptr && v[0] == '1';
}

template <typename T> T benchSize(T full, T smoke)
{
    return benchSmoke() ? smoke : full;
}
