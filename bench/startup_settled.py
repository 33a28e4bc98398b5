#!/usr/bin/env python3
"""Start-up to a settled program, as the player's machine pays for it: the
real program and the bare window started on the display in DISPLAY, each read
2 s after exec, when every piece of the program's start that follows the first
frame is done (the hidden windows, the keys, the journal's check of its file).
Counted: the CPU of every thread of the process and of the X server and the
window manager over those 2 s, and the resident memory at that point; the
program with an empty journal and with one of a million spins, after a clean
end. Then one run of each under callgrind for the instructions to the same
point (slower under valgrind: read after RR_SETTLED_CALLGRIND_S, default 40 s).

    bench/startup_settled.py BUILD_DIR OUT.json [--runs N] [--spins N]

Runs are interleaved (bare, empty, big), two warm-up rounds first. The
journal of many spins is made once by make_journal and kept in
BUILD_DIR/bench/settled-journal.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from display_pids import display_pids

SETTLED_S = 2.0


def arg(name: str, default: int) -> int:
    return int(sys.argv[sys.argv.index(name) + 1]) if name in sys.argv else default


def cpu_ns(pid: int) -> int:
    """Every live thread's run time; the programs measured keep their threads for the span."""
    total = 0
    base = f"/proc/{pid}/task"
    for task in os.listdir(base):
        try:
            with open(f"{base}/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def rss_kb(pid: int) -> int:
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise SystemExit(f"no resident size for {pid}")


def environment(data: str, home: str, offscreen: bool = False) -> dict:
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=data, XDG_CONFIG_HOME=f"{home}/config",
               XDG_CACHE_HOME=f"{home}/cache", TMPDIR=f"{home}/tmp")
    env.pop("QT_QPA_PLATFORM", None)
    if offscreen:
        env.update(QT_QPA_PLATFORM="offscreen", QT_QPA_OFFSCREEN_NO_GLX="1")
    os.makedirs(f"{home}/tmp", mode=0o700, exist_ok=True)
    return env


def stop(proc: subprocess.Popen) -> None:
    # The program ends on SIGTERM as on a quit, leaving the note of a clean end.
    proc.terminate()
    try:
        proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def journal_open(pid: int) -> bool:
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            if os.readlink(f"/proc/{pid}/fd/{fd}").endswith("/road.db"):
                return True
        except OSError:
            pass
    return False


def one_run(argv: list[str], env: dict, others: list[int], journal: bool = False) -> dict:
    before = [cpu_ns(p) for p in others]
    t0 = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(max(0.0, SETTLED_S - (time.monotonic() - t0)))
    if proc.poll() is not None:
        raise SystemExit(f"{argv[0]} ended before it settled (exit {proc.returncode})")
    # A journal left by an earlier run is opened at start: not open yet means the
    # start is not over, and the reading would leave its cost out.
    if journal and not journal_open(proc.pid):
        stop(proc)
        raise SystemExit(f"{argv[0]} had not opened its journal {SETTLED_S} s after exec: too busy a machine to read")
    own, mem = cpu_ns(proc.pid), rss_kb(proc.pid)
    after = [cpu_ns(p) for p in others]
    stop(proc)
    return {"cpu_ms": own / 1e6, "rss_kb": mem, "others_ms": sum(a - b for a, b in zip(after, before)) / 1e6}


def instructions(argv: list[str], env: dict, dump: str, wait_s: float) -> int:
    proc = subprocess.Popen(["valgrind", "--tool=callgrind", f"--callgrind-out-file={dump}.%p"] + argv, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(wait_s)
    # It finds the process by the files valgrind keeps in the process's TMPDIR.
    told = subprocess.run(["callgrind_control", "-d", "settled", str(proc.pid)], env=env, capture_output=True,
                          text=True)
    if "OK" not in told.stdout:
        raise SystemExit(f"callgrind_control: {told.stdout.strip()} {told.stderr.strip()}")
    stop(proc)
    path = f"{dump}.{proc.pid}.1"
    for line in open(path):
        if line.startswith(("summary:", "totals:")):
            return int(line.split()[1])
    raise SystemExit(f"no totals in {path}")


def kept_journal(build: str, spins: int) -> str:
    """The data folder of a journal of `spins` spins, made once by make_journal.
    Absolute: the program ignores a relative XDG_DATA_HOME."""
    kept = os.path.abspath(f"{build}/bench/settled-journal/spins-{spins}")
    if not os.path.exists(f"{kept}/road-recorder/road.db"):
        shutil.rmtree(kept, ignore_errors=True)
        os.makedirs(f"{kept}/road-recorder", mode=0o700)
        subprocess.run([f"{build}/bench/make_journal", f"{kept}/road-recorder", str(spins)], check=True,
                       stdout=subprocess.DEVNULL)
    return kept


def main() -> None:
    build, dest = sys.argv[1], sys.argv[2]
    runs, spins = arg("--runs", 12), arg("--spins", 1_000_000)
    wait_s = float(os.environ.get("RR_SETTLED_CALLGRIND_S", "40"))
    xserver, wm = display_pids()
    kept = kept_journal(build, spins)
    home = tempfile.mkdtemp(prefix="rr-settled-")
    try:
        os.makedirs(f"{home}/empty", mode=0o700)
        cases = {
            "bare": ([f"{build}/bench/bare_window", "--idle"], environment(f"{home}/empty", home)),
            "empty": ([f"{build}/src/road-recorder"], environment(f"{home}/empty", home)),
            "big": ([f"{build}/src/road-recorder"], environment(kept, home)),
        }
        result = {name: [] for name in cases}
        for i in range(runs + 2):
            for name, (argv, env) in cases.items():
                r = one_run(argv, env, [xserver, wm], journal=name == "big")
                if i >= 2:
                    result[name].append(r)
        result["instructions"] = {name: instructions(argv, env, f"{home}/{name}.callgrind", wait_s)
                                  for name, (argv, env) in cases.items()}
        result["spins"] = spins
    finally:
        shutil.rmtree(home, ignore_errors=True)
    with open(dest, "w") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
