#!/usr/bin/env bash
# Idle CPU of the running recorder against a bare Qt process with the same 1 s
# timer (bare_window --idle), both on one private Xvfb with a window manager.
#   bench/idle_cpu.sh [build-dir] [seconds]     (default build/release, 30)
# CPU time is utime+stime from /proc/PID/stat (clock ticks) and, for a finer
# figure, the run time in /proc/PID/schedstat (ns), read after a 3 s settle and
# again after the measured span.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
span=${2:-30}
app="$build/src/road-recorder"
bare="$build/bench/bare_window"
for exe in "$bare" "$app"; do
  [ -x "$exe" ] || { echo "missing $exe: configure with -DRR_BUILD_BENCH=ON and build" >&2; exit 1; }
done

if [ -z "${RR_BENCH_IN_XVFB:-}" ]; then
  RR_BENCH_IN_XVFB=1 exec "$root/tests/e2e/with_xvfb.sh" "$0" "$build" "$span"
fi

ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
runtime_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }

# A new user's data: a large journal of whoever runs this is checked in full
# at start, which is not idle.
data=$(mktemp -d)
XDG_DATA_HOME="$data" "$app" >/dev/null 2>&1 &
app_pid=$!
"$bare" --idle >/dev/null 2>&1 &
bare_pid=$!
trap 'kill $app_pid $bare_pid 2>/dev/null || true; rm -rf "$data"' EXIT
sleep 3
for p in $app_pid $bare_pid; do kill -0 "$p" || { echo "process $p did not stay up" >&2; exit 1; }; done
a0=$(ticks $app_pid); b0=$(ticks $bare_pid)
an0=$(runtime_ns $app_pid); bn0=$(runtime_ns $bare_pid)
sleep "$span"
a1=$(ticks $app_pid); b1=$(ticks $bare_pid)
an1=$(runtime_ns $app_pid); bn1=$(runtime_ns $bare_pid)
hz=$(getconf CLK_TCK)
python3 - "$span" "$hz" $((a1 - a0)) $((b1 - b0)) $((an1 - an0)) $((bn1 - bn0)) <<'PY'
import sys
span, hz, at, bt, an, bn = (float(x) for x in sys.argv[1:])
print(f"idle over {span:.0f} s on Xvfb")
print(f"utime+stime  recorder {at/hz*1e3:.0f} ms  bare {bt/hz*1e3:.0f} ms  "
      f"ratio {at/bt if bt else float('nan'):.2f} (target <= 1.1)")
print(f"run time     recorder {an/1e6:.1f} ms  bare {bn/1e6:.1f} ms  "
      f"ratio {an/bn if bn else float('nan'):.2f}  "
      f"({an/1e6/span:.2f} vs {bn/1e6/span:.2f} ms per second)")
PY
