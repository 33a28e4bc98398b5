#!/usr/bin/env bash
# The whole program's start-up CPU with an empty journal and with one of 2
# million spins, both after a clean end: bench_startup_app --settled runs
# until what follows the first frame is done (the journal's check of its file
# among it) and prints its CPU (every thread, user + system), then quits as
# the program does, leaving the note of a clean end for the next run.
#   bench/startup_journal.sh [build-dir]     (default build/release)
# Offscreen; runs interleaved, RR_BENCH_RUNS each (default 30). For comparison
# it also starts on the big journal after an unclean end (the note taken away
# first: every page is read), which shows the check is inside what is measured. The journals
# are made once by make_journal in $RR_BENCH_OUT (default <build>/bench/startup-journal)
# and kept for later runs. Budget: the 2-million-spin start within 10 % of the empty one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
app="$build/bench/bench_startup_app"
make="$build/bench/make_journal"
for exe in "$app" "$make"; do
  [ -x "$exe" ] || { echo "missing $exe: configure with -DRR_BUILD_BENCH=ON and build" >&2; exit 1; }
done
runs=${RR_BENCH_RUNS:-30}
big=${RR_BENCH_SPINS:-2000000}
out=${RR_BENCH_OUT:-$build/bench/startup-journal}
mkdir -p "$out"
chmod 0700 "$out"

declare -A data=([empty]="$out/empty" [big]="$out/spins-$big")
declare -A spins=([empty]=0 [big]=$big)
for case in empty big; do
  folder="${data[$case]}/road-recorder"
  if [ ! -f "$folder/road.db" ]; then
    rm -rf "${data[$case]}"
    mkdir -p "$folder"
    chmod 0700 "${data[$case]}" "$folder"
    "$make" "$folder" "${spins[$case]}"
  fi
done

# The lock in a private folder, as a user's start makes it (a shared /tmp is refused).
export TMPDIR="$out/tmp"
mkdir -p "$TMPDIR"
chmod 0700 "$TMPDIR"
export QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1
: >"$out/cpu.txt"
: >"$out/stderr.txt"
for ((i = 0; i < runs + 2; i++)); do
  for case in empty big unclean; do
    folder=${data[$case]:-${data[big]}}
    db="$folder/road-recorder/road.db"
    if [ "$case" = unclean ]; then
      rm -f "$db-clean"
    # Without the note the start reads every page: that is the unclean case, not this one.
    elif [ ! -f "$db-clean" ]; then
      echo "no note of a clean end beside $db before run $i" >&2
      exit 1
    fi
    line=$(XDG_DATA_HOME="$folder" "$app" --settled 2>>"$out/stderr.txt" | grep '^settled ')
    # The first two rounds warm the page cache.
    [ "$i" -ge 2 ] && echo "$case ${line#settled cpu_us=}" >>"$out/cpu.txt"
  done
done
python3 - "$out/cpu.txt" "$big" "$out" <<'PY'
import statistics, sys, os
cpu = {}
for line in open(sys.argv[1]):
    case, us = line.split()
    cpu.setdefault(case, []).append(int(us) / 1000)
e, b = statistics.median(cpu["empty"]), statistics.median(cpu["big"])
size = os.path.getsize(os.path.join(sys.argv[3], f"spins-{sys.argv[2]}", "road-recorder", "road.db")) / 2**20
n = len(cpu["empty"])
print(f"start-up CPU to settled (median of {n}, offscreen): empty journal {e:.1f} ms, "
      f"{int(sys.argv[2]):,} spins ({size:.0f} MiB) {b:.1f} ms")
def quartiles(case):
    q = statistics.quantiles(cpu[case], n=4)
    return f"{q[0]:.1f}-{q[2]:.1f} ms"
print(f"quartiles: empty {quartiles('empty')}, {int(sys.argv[2]):,} spins {quartiles('big')}")
u = statistics.median(cpu["unclean"])
print(f"for comparison, {int(sys.argv[2]):,} spins after an unclean end (every page read): {u:.1f} ms")
ratio = b / e
print(f"ratio {ratio:.3f} (budget <= 1.10): {'within budget' if ratio <= 1.10 else 'over budget'}")
PY
