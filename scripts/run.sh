#!/usr/bin/env bash
# Fresh Debian 12: install what is missing, build, and start Road Recorder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/src/road-recorder
