#!/usr/bin/env bash
# Start-up time and peak memory of the recorder against a bare frameless Qt
# window showing one 242 x 749 picture, side by side in the same run.
#   bench/startup.sh [build-dir]     (default build/release)
# Needs hyperfine, /usr/bin/time and, for the X11 run, Xvfb (tests/e2e/with_xvfb.sh).
# Both programs quit right after their first complete frame; the recorder's
# stand-in is bench_startup_app (same set-up as main.cpp, waits for board,
# toolbar and pad to paint).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
bare="$build/bench/bare_window"
app="$build/bench/bench_startup_app"
for exe in "$bare" "$app"; do
  [ -x "$exe" ] || { echo "missing $exe: configure with -DRR_BUILD_BENCH=ON and build" >&2; exit 1; }
done
runs=${RR_BENCH_RUNS:-40}
out=${RR_BENCH_OUT:-$build/bench/startup}
mkdir -p "$out"

# Peak resident set in kB over a few runs: the largest, as a peak should be.
peak_rss() {
  local max=0 v
  for _ in 1 2 3 4 5; do
    v=$(/usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}')
    [ "$v" -gt "$max" ] && max=$v
  done
  echo "$max"
}

measure() {
  local label=$1
  echo "== $label =="
  hyperfine -N --warmup 3 --runs "$runs" --export-json "$out/$label.json" \
    -n bare_window "$bare" -n road-recorder "$app"
  python3 - "$out/$label.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
b, a = r["bare_window"], r["road-recorder"]
print(f"median  bare {b['median']*1e3:.1f} ms  recorder {a['median']*1e3:.1f} ms  "
      f"ratio {a['median']/b['median']:.2f} (target <= 1.25)")
print(f"mean    bare {b['mean']*1e3:.1f} ms  recorder {a['mean']*1e3:.1f} ms  "
      f"ratio {a['mean']/b['mean']:.2f}")
print(f"fastest bare {b['min']*1e3:.1f} ms  recorder {a['min']*1e3:.1f} ms  "
      f"ratio {a['min']/b['min']:.2f}")
# Medians carry waiting for a core on a busy machine; the process's own time does not.
bc, ac = b['user'] + b['system'], a['user'] + a['system']
print(f"cpu     bare {bc*1e3:.1f} ms  recorder {ac*1e3:.1f} ms  ratio {ac/bc:.2f} (user+system)")
PY
  local rb ra
  rb=$(peak_rss "$bare")
  ra=$(peak_rss "$app")
  echo "peak RSS  bare ${rb} kB  recorder ${ra} kB  difference $(( (ra - rb) / 1024 )).$(( (ra - rb) % 1024 * 10 / 1024 )) MB (target <= 6 MB)"
}

if [ "${RR_BENCH_X11_ONLY:-0}" != 1 ]; then
  QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1 measure offscreen
fi
if [ "${RR_BENCH_OFFSCREEN_ONLY:-0}" != 1 ]; then
  if [ -z "${RR_BENCH_IN_XVFB:-}" ]; then
    # Re-run this script on a private Xvfb with a window manager, X11 part only.
    RR_BENCH_IN_XVFB=1 RR_BENCH_X11_ONLY=1 "$root/tests/e2e/with_xvfb.sh" "$0" "$build"
  else
    measure xvfb
  fi
fi
