#!/usr/bin/env bash
# Every figure of what the user pays, side by side in one run, against its
# baseline measured the same way in the same run, and whether each is within
# its budget.
#   bench/summary.sh [build-dir]      (default build/release; built here in Release)
# Ends with one line per figure, "name measured budget", then "all within
# budget" or "over budget: <names>". Needs Xvfb, openbox, valgrind and
# libbenchmark-dev (scripts/setup.sh). Details: bench/README.md.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build/release}
mkdir -p "$build"
build=$(cd "$build" && pwd)
out="$build/bench/summary"
idle_span=${RR_IDLE_SECONDS:-20}
runs=${RR_STARTUP_RUNS:-25}

# Release, benchmarks on; an existing configuration keeps its other settings.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRR_BUILD_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRR_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target bench_paint bare_window bench_startup_app road-recorder key_to_pixels make_journal >/dev/null
mkdir -p "$out"
rm -f "$out"/*

# A private Xvfb with openbox; its pid is the server whose CPU is read.
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
pids+=("$xvfb_pid")
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
display=":$(head -n1 "$tmp/display")"
mkdir -m 700 -p "$tmp/runtime"
DISPLAY=$display openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
wm_pid=$!
pids+=("$wm_pid")
sleep 0.5
# A new user's data: the recorder's journal is not the one of whoever runs
# this (a large one is checked in full when the program starts, on the
# journal's thread, which under callgrind runs into the idle span).
x11() { env -u QT_QPA_PLATFORM DISPLAY="$display" XDG_RUNTIME_DIR="$tmp/runtime" XDG_CACHE_HOME="$tmp/cache" XDG_DATA_HOME="$tmp/data" "$@"; }
offscreen() { env QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1 XDG_RUNTIME_DIR="$tmp/runtime" XDG_DATA_HOME="$tmp/data" "$@"; }

echo "== paint: offscreen, then Xvfb with openbox (flush and round trip included) =="
# Medians of nine repetitions of each, in random order: the blit's are spread
# among the records', so a slow spell of the machine or the server is shared.
# Three processes of each: the blit's cost differs from one process to the next
# (24-38 us offscreen, near one of two values in each process), so each figure
# is the median of the three processes' ratios.
paint_runs=(--benchmark_repetitions=9 --benchmark_enable_random_interleaving=true --benchmark_min_time=0.1)
for run in 1 2 3; do
  offscreen "$build/bench/bench_paint" "${paint_runs[@]}" \
    --benchmark_out="$out/paint_offscreen_$run.json" --benchmark_out_format=json >"$out/paint_offscreen_$run.log" 2>&1
  x11 env RR_XSERVER_PID="$xvfb_pid" "$build/bench/bench_paint" "${paint_runs[@]}" \
    --benchmark_out="$out/paint_xvfb_$run.json" --benchmark_out_format=json >"$out/paint_xvfb_$run.log" 2>&1
done

echo "== a key through the X server to the board's pixels (XTEST to DAMAGE): bare window, then each view =="
x11 env RR_XSERVER_PID="$xvfb_pid" RR_WM_PID="$wm_pid" python3 "$here/key_to_pixels.py" "$build" "$out/keys.json" --spins "${RR_KEY_SPINS:-60}" >"$out/keys.log" 2>&1

echo "== start-up to the first frame: bare window and recorder, interleaved runs =="
startup_runs() { # label, then the runner prefix
  local label=$1
  shift
  python3 - "$runs" "$out/startup_$label.json" "$build/bench/bare_window" "$build/bench/bench_startup_app" "$@" <<'PY'
import json, os, subprocess, sys, time
runs, dest, bare, app, *prefix = sys.argv[1:]
res = {"bare": [], "app": []}
for i in range(int(runs) + 2):
    for name, exe in (("bare", bare), ("app", app)):
        t0 = time.monotonic_ns()  # CLOCK_MONOTONIC, the clock of the frame's at_ns
        p = subprocess.Popen(prefix + [exe], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        so, _ = p.communicate()
        line = so.decode().strip().splitlines()[-1] if so.strip() else ""
        if p.returncode != 0 or not line.startswith("first_frame"):
            sys.exit(f"{name} did not reach its first frame (exit {p.returncode})")
        f = dict(kv.split("=") for kv in line.split()[1:])
        # Wall time from exec to the first frame, the process's exit left out.
        wall_ms = (int(f["at_ns"]) - t0) / 1e6
        if i >= 2:  # two warm-up rounds
            res[name].append({"wall_ms": wall_ms, "cpu_ms": int(f["cpu_us"]) / 1e3, "rss_kb": int(f["rss_kb"])})
json.dump(res, open(dest, "w"))
PY
}
startup_runs offscreen env QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1 XDG_RUNTIME_DIR="$tmp/runtime" XDG_DATA_HOME="$tmp/data"
startup_runs xvfb env -u QT_QPA_PLATFORM DISPLAY="$display" XDG_RUNTIME_DIR="$tmp/runtime" XDG_CACHE_HOME="$tmp/cache" XDG_DATA_HOME="$tmp/data"
# Instructions to the first frame, offscreen: steady on a loaded machine.
for name in bare_window bench_startup_app; do
  offscreen valgrind --tool=callgrind --callgrind-out-file="$out/startup_$name.callgrind" \
    "$build/bench/$name" >/dev/null 2>"$out/startup_$name.valgrind.log"
done

echo "== start-up to a settled program (2 s after exec) on Xvfb with openbox: bare, empty journal, a million spins =="
x11 env RR_XSERVER_PID="$xvfb_pid" RR_WM_PID="$wm_pid" python3 "$here/startup_settled.py" "$build" "$out/settled.json" \
  --runs "${RR_SETTLED_RUNS:-12}" >"$out/settled.log" 2>&1

echo "== idle on Xvfb with openbox: instructions per second over ${idle_span} s (callgrind) =="
# env execs valgrind: $! is the pid callgrind_control talks to.
env -u QT_QPA_PLATFORM DISPLAY="$display" XDG_RUNTIME_DIR="$tmp/runtime" XDG_CACHE_HOME="$tmp/cache" XDG_DATA_HOME="$tmp/data" \
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/idle_recorder.%p" \
  "$build/src/road-recorder" >/dev/null 2>"$out/idle_recorder.log" &
app_pid=$!
pids+=("$app_pid")
env -u QT_QPA_PLATFORM DISPLAY="$display" XDG_RUNTIME_DIR="$tmp/runtime" XDG_CACHE_HOME="$tmp/cache" XDG_DATA_HOME="$tmp/data" \
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/idle_bare.%p" \
  "$build/bench/bare_window" --idle >/dev/null 2>"$out/idle_bare.log" &
bare_pid=$!
pids+=("$bare_pid")
# Settled once both have shown their windows and a few blinks have passed.
python3 - "$display" <<'PY'
import os, subprocess, sys, time
deadline = time.time() + 120
env = dict(os.environ, DISPLAY=sys.argv[1])
while time.time() < deadline:
    r = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True, text=True)
    if r.stdout.count("242x749") >= 2:
        break
    time.sleep(0.5)
PY
sleep 5
callgrind_control -i on "$app_pid" >/dev/null
callgrind_control -i on "$bare_pid" >/dev/null
t0=$(date +%s.%N)
sleep "$idle_span"
callgrind_control -d idle "$app_pid" >/dev/null
callgrind_control -d idle "$bare_pid" >/dev/null
t1=$(date +%s.%N)
kill "$app_pid" "$bare_pid" 2>/dev/null || true
wait "$app_pid" "$bare_pid" 2>/dev/null || true

python3 - "$out" "$t0" "$t1" <<'PY'
import glob, json, os, re, statistics, sys
out, t0, t1 = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
rows, over = [], []

def fig(name, value, budget, unit="x", fmt="{:.2f}"):
    ok = value <= budget
    rows.append(f"{name} {fmt.format(value)}{unit} <={budget:g}{unit}")
    if not ok:
        over.append(name)

def medians(path):
    got = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            got[re.sub(r"/repeats:[0-9]+", "", b["run_name"])] = b
    return got

views = ["standard", "colour", "icon", "colour+icon", "omission", "colour+omission", "icon+omission", "all"]
detail = []
for where in ("offscreen", "xvfb"):
    runs = [medians(f"{out}/paint_{where}_{run}.json") for run in (1, 2, 3)]
    blits = [m["BM_FullBlit/manual_time"] for m in runs]
    detail.append(f"{where}: full blit " + " / ".join(
        f"{b['total_us']:.1f} us (client {b['client_us']:.1f}, server {b['server_us']:.1f})" for b in blits))

    def ratio(key):
        return statistics.median(m[key]["total_us"] / m["BM_FullBlit/manual_time"]["total_us"] for m in runs)

    for key in sorted(runs[0]):
        if key.startswith("BM_FullBlit"):
            continue
        for m in runs:
            if m[key].get("missed_paints", 0) > 0:
                over.append(f"{key}({where}):paint-missed")
        detail.append(f"  {key}: " + " / ".join(f"{m[key]['total_us']:.1f}" for m in runs) + " us, "
                      f"{ratio(key):.2f}x the blit, {runs[0][key].get('paints_per_iter', 0):.2f} paints")
    for v in range(8):
        if where == "offscreen" and v != 0:
            continue
        fig(f"record_{where}_{views[v]}", ratio(f"BM_RecordToPixels/views:{v}/manual_time"), 3)
    # Undo and view changes are held on the display, flush included; offscreen
    # the blit flushes nothing, so their ratios there are listed, not held.
    steps = [(f"undo_{where}_{views[v]}", f"BM_UndoToPixels/views:{v}/manual_time") for v in (0, 7)]
    steps += [(f"view_{where}_{name}", f"BM_ViewChangeToPixels/flag:{flag}/manual_time")
              for flag, name in ((1, "standard"), (2, "colour"), (3, "icon"), (4, "omission"))]
    for name, key in steps:
        if where == "xvfb":
            fig(name, ratio(key), 8)

# A key press through X: the CPU of the program, the X server and the window
# manager per spin against the bare window's full blit; the program's wake-ups;
# the first spin after a start against a steady one.
keys = json.load(open(f"{out}/keys.json"))
bare = keys["bare"]
detail.append(f"keys bare: {bare['cpu_us']:.0f} us CPU (client {bare['client_us']:.0f}, server {bare['server_us']:.0f}, "
              f"wm {bare['wm_us']:.0f}), press to pixels {bare['latency_us'] / 1e3:.2f} ms, "
              f"{bare['wakeups']:g} wake-ups, {bare['syscalls']:.1f} system calls per spin")
for name, k in keys.items():
    if name == "bare":
        continue
    view = name.removeprefix("recorder_")
    detail.append(f"keys {view}: {k['cpu_us']:.0f} us CPU (client {k['client_us']:.0f}, server {k['server_us']:.0f}, "
                  f"wm {k['wm_us']:.0f}), press to pixels {k['latency_us'] / 1e3:.2f} ms, {k['wakeups']:g} wake-ups"
                  + (f", {k['syscalls']:.1f} system calls" if "syscalls" in k else "")
                  + f"; first spin {k['first_cpu_us']:.0f} us CPU, {k['first_latency_us'] / 1e3:.1f} ms")
    fig(f"keys_{view}_cpu", k["cpu_us"] / bare["cpu_us"], 1.5)
    fig(f"keys_{view}_first_spin", k["first_cpu_us"] / k["cpu_us"], 3)
std = keys["recorder_standard"]
fig("keys_wakeups_over_bare", std["wakeups"] - bare["wakeups"], 2, "", "{:+g}")

def callgrind_total(path):
    for line in open(path):
        if line.startswith("summary:") or line.startswith("totals:"):
            return int(line.split()[1])
    raise SystemExit(f"no totals in {path}")

# Start-up to settled: the program's every thread plus the X server and the
# window manager over the 2 s, memory at that point, instructions under callgrind.
settled = json.load(open(f"{out}/settled.json"))
smed = lambda name, f: statistics.median(f(r) for r in settled[name])
total = lambda r: r["cpu_ms"] + r["others_ms"]
for case, label in (("empty", "empty journal"), ("big", f"{settled['spins']:,} spins")):
    tag = "empty" if case == "empty" else "big_journal"
    detail.append(f"settled, {label}: CPU {smed(case, total):.1f} ms (own {smed(case, lambda r: r['cpu_ms']):.1f}) / bare "
                  f"{smed('bare', total):.1f} ms (own {smed('bare', lambda r: r['cpu_ms']):.1f}), RSS "
                  f"{smed(case, lambda r: r['rss_kb']):.0f} / {smed('bare', lambda r: r['rss_kb']):.0f} kB, instructions "
                  f"{settled['instructions'][case] / 1e6:.1f} M / {settled['instructions']['bare'] / 1e6:.1f} M "
                  f"({len(settled[case])} runs each)")
    fig(f"settled_{tag}_cpu", smed(case, total) / smed("bare", total), 1.15)
    fig(f"settled_{tag}_instructions", settled["instructions"][case] / settled["instructions"]["bare"], 1.15)
    fig(f"settled_{tag}_memory", (smed(case, lambda r: r["rss_kb"]) - smed("bare", lambda r: r["rss_kb"])) / 1024,
        2, " MB", "+{:.2f}")

for where, budget in (("offscreen", 1.10), ("xvfb", 1.15)):
    s = json.load(open(f"{out}/startup_{where}.json"))
    med = lambda name, k: statistics.median(r[k] for r in s[name])
    wall = med("app", "wall_ms") / med("bare", "wall_ms")
    cpu = med("app", "cpu_ms") / med("bare", "cpu_ms")
    detail.append(f"start-up {where}: wall {med('app', 'wall_ms'):.1f} / {med('bare', 'wall_ms'):.1f} ms = {wall:.2f}x, "
                  f"CPU {med('app', 'cpu_ms'):.1f} / {med('bare', 'cpu_ms'):.1f} ms = {cpu:.2f}x, "
                  f"RSS {med('app', 'rss_kb')} / {med('bare', 'rss_kb')} kB ({len(s['app'])} runs each)")
    if where == "offscreen":
        ia = callgrind_total(f"{out}/startup_bench_startup_app.callgrind")
        ib = callgrind_total(f"{out}/startup_bare_window.callgrind")
        detail.append(f"start-up offscreen instructions: {ia/1e6:.1f} M / {ib/1e6:.1f} M = {ia/ib:.2f}x")
        fig("startup_offscreen_instructions", ia / ib, budget)
        fig("startup_offscreen_cpu", cpu, budget)
    else:
        fig("startup_xvfb_cpu", cpu, budget)
        fig("startup_xvfb_wall", wall, budget)
    if where == "xvfb":
        fig("memory_first_frame_xvfb", (med("app", "rss_kb") - med("bare", "rss_kb")) / 1024, 2, " MB", "+{:.2f}")
    else:
        fig("memory_first_frame_offscreen", (med("app", "rss_kb") - med("bare", "rss_kb")) / 1024, 2, " MB", "+{:.2f}")

def idle(prefix):
    # The explicit dump (<name>.<pid>.1) covers the span; the file written at exit does not.
    files = glob.glob(f"{out}/{prefix}.*.1")
    if len(files) != 1:
        raise SystemExit(f"expected one idle dump for {prefix}, found {files}")
    return callgrind_total(files[0])
span = t1 - t0
ia, ib = idle("idle_recorder"), idle("idle_bare")
detail.append(f"idle over {span:.0f} s: recorder {ia/span/1e3:.0f} k instructions/s, bare {ib/span/1e3:.0f} k/s")
fig("idle_instructions", ia / ib, 1.0)

print("\n".join(detail))
print()
print("\n".join(rows))
print("all within budget" if not over else "over budget: " + " ".join(over))
PY
