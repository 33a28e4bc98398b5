#!/usr/bin/env bash
# Configures and builds into build/ (program and tests). With RR_CI=1 the `ci`
# preset: Release, the benchmarks too, warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${RR_CI:-0}" = 1 ]; then
  cmake --preset ci >/dev/null
else
  cmake -S . -B build -DCMAKE_BUILD_TYPE="${RR_BUILD_TYPE:-RelWithDebInfo}" -DBUILD_TESTING=ON >/dev/null
fi
cmake --build build -j"$(nproc)"
