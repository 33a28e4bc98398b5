#!/usr/bin/env bash
# Fresh Debian 12: install what is missing, build, and run every test.
# The end-to-end tests start and stop their own Xvfb displays.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
