#!/usr/bin/env python3
"""The resident-memory figures of bench/summary.sh alone, for trying a change
without the whole summary: the program against bench/bare_window, resident
size (VmRSS) read 2 s after exec (empty journal, and a journal of a million
spins after a clean end), and at the first frame (bench_startup_app's rss_kb,
on the display in DISPLAY and offscreen). Runs interleaved, one warm-up round,
medians.

    bench/start_memory.py BUILD_DIR [--runs N]

Needs a display with a window manager in DISPLAY and, in BUILD_DIR, the
program, bare_window, bench_startup_app and make_journal. The big journal is
the one bench/startup_settled.py keeps (made here when missing).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from startup_settled import SETTLED_S, environment, journal_open, kept_journal, rss_kb, stop


def settled(argv: list[str], env: dict, journal: bool = False) -> int:
    t0 = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(max(0.0, SETTLED_S - (time.monotonic() - t0)))
    if proc.poll() is not None:
        raise SystemExit(f"{argv[0]} ended before it settled (exit {proc.returncode})")
    if journal and not journal_open(proc.pid):
        stop(proc)
        raise SystemExit(f"{argv[0]} had not opened its journal {SETTLED_S} s after exec: too busy a machine to read")
    mem = rss_kb(proc.pid)
    stop(proc)  # a quit: the journal leaves its note of a clean end
    return mem


def first_frame(exe: str, env: dict) -> int:
    out = subprocess.run([exe], env=env, capture_output=True, text=True, check=True).stdout.strip()
    line = out.splitlines()[-1] if out else ""
    if not line.startswith("first_frame"):
        raise SystemExit(f"{exe} did not reach its first frame")
    return int(dict(kv.split("=") for kv in line.split()[1:])["rss_kb"])


def main() -> None:
    build = sys.argv[1]
    runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 7
    kept = kept_journal(build, 1_000_000)
    home = tempfile.mkdtemp(prefix="rr-memory-")
    try:
        os.makedirs(f"{home}/empty", mode=0o700)
        empty = environment(f"{home}/empty", home)
        cases = {
            "bare": lambda: settled([f"{build}/bench/bare_window", "--idle"], empty),
            "empty": lambda: settled([f"{build}/src/road-recorder"], empty),
            "big": lambda: settled([f"{build}/src/road-recorder"], environment(kept, home), journal=True),
            "bare_x": lambda: first_frame(f"{build}/bench/bare_window", empty),
            "app_x": lambda: first_frame(f"{build}/bench/bench_startup_app", empty),
            "bare_off": lambda: first_frame(f"{build}/bench/bare_window", environment(f"{home}/empty", home, True)),
            "app_off": lambda: first_frame(f"{build}/bench/bench_startup_app",
                                           environment(f"{home}/empty", home, True)),
        }
        got = {name: [] for name in cases}
        for i in range(runs + 1):
            for name, run in cases.items():
                kb = run()
                if i:  # the first round warms the page cache and checks the big journal once
                    got[name].append(kb)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    med = {name: statistics.median(v) for name, v in got.items()}
    mb = lambda a, b: (med[a] - med[b]) / 1024
    print(f"settled, empty journal: bare {mb('empty', 'bare'):+.2f} MB (bare {med['bare']:.0f} KB)")
    print(f"settled, a million spins: bare {mb('big', 'bare'):+.2f} MB")
    print(f"first frame on the display: bare {mb('app_x', 'bare_x'):+.2f} MB")
    print(f"first frame offscreen: bare {mb('app_off', 'bare_off'):+.2f} MB")
    for name, values in got.items():
        print(name, " ".join(str(v) for v in values))


if __name__ == "__main__":
    main()
