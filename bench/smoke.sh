#!/usr/bin/env bash
# Runs every benchmark once on a tiny size, so that none can rot unseen
# (CI does this after the tests). Figures from here mean nothing; full runs:
# bench/README.md and bench/summary.sh.
#   bench/smoke.sh [build-dir]      (default build; configured with RR_BUILD_BENCH=ON)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bin=$build/bench
[ -x "$bin/bench_road" ] || { echo "no benchmarks in $bin: configure with -DRR_BUILD_BENCH=ON" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export RR_BENCH_SMOKE=1 XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/config
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

run() { # name command...
    local name=$1 start=$SECONDS
    shift
    "$@" >"$tmp/out" 2>&1 || { cat "$tmp/out"; echo "smoke: $name failed: $*" >&2; exit 1; }
    echo "  $name: $((SECONDS - start)) s"
}

# Google Benchmark: every benchmark of each, one short repetition.
gbench=(--benchmark_min_time=0.001 --benchmark_repetitions=1)
for b in bench_road bench_statistics bench_miss_odds bench_watch bench_across; do
    run $b "$bin/$b" "${gbench[@]}"
done
for b in bench_board bench_sim bench_journal bench_soak bench_diag_feed; do
    QT_QPA_PLATFORM=offscreen run $b "$bin/$b" "${gbench[@]}"
done
# Start-up baselines end at their first frame.
QT_QPA_PLATFORM=offscreen run bare_window "$bin/bare_window"
QT_QPA_PLATFORM=offscreen run bench_startup_app "$bin/bench_startup_app"
# Those that need a real display: paint to pixels, the simulator's and the watcher's soaks.
xvfb=$root/tests/e2e/with_xvfb.sh
run bench_paint "$xvfb" "$bin/bench_paint" "${gbench[@]}"
run sim_soak "$xvfb" "$bin/sim_soak" 4 1
run key_to_pixels "$xvfb" python3 "$here/key_to_pixels.py" "$build" "$tmp/keys.json" --spins 3
run watch_cost "$xvfb" "$bin/watch_cost" "$build/tests/watch/standin_game" 4 1 400
echo "smoke: every benchmark ran"
