#!/usr/bin/env python3
"""A spin as the player pays for it: a digit key sent through the X server
(XTEST) to the focused board, until the board's pixels have changed (DAMAGE)
and stayed still, against the bare window that puts its whole picture on
screen again at each key. Counted per spin: the wall time press -> first
damage, the CPU of every thread of the program, of the X server and of the
window manager, the program's context switches, and (in a separate pass, as
tracing slows it) its system calls.

    bench/key_to_pixels.py BUILD_DIR OUT.json [--spins N]

Needs a display with a window manager in DISPLAY (bench/summary.sh starts
Xvfb with openbox; RR_XSERVER_PID and RR_WM_PID name them), the program and bench/bare_window --keys built in BUILD_DIR,
bench/key_to_pixels, and strace. Each view is its own start of the program
with a fresh configuration naming the views and a journal left by an earlier
run, as on every start but the very first; the first spin after a start is
reported apart from the steady ones, the median of three starts of each view.
"""
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from display_pids import display_pids

FIRST_SPIN_STARTS = 3

BOARD_SIZE = "242x749"
VIEWS = {  # name -> (standard, colour, icon, omission)
    "standard": (True, False, False, False),
    "colour": (False, True, False, False),
    "icon": (False, False, True, False),
    "omission": (False, False, False, True),
    "all": (True, True, True, True),
}


def window_of(pid: int, timeout: float = 30) -> int:
    """The process's mapped window of the board's size."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", ""],
                           capture_output=True, text=True)
        for wid in r.stdout.split():
            # The client's own window: the window manager's frame around it has no pid.
            owner = subprocess.run(["xprop", "-id", wid, "_NET_WM_PID"], capture_output=True, text=True).stdout
            if not owner.strip().endswith(f"= {pid}"):
                continue
            g = subprocess.run(["xdotool", "getwindowgeometry", wid], capture_output=True, text=True).stdout
            if f"Geometry: {BOARD_SIZE}" in g:
                return int(wid)
        time.sleep(0.1)
    raise SystemExit(f"no {BOARD_SIZE} window of process {pid}")


def run_spins(tool: str, wid: int, pids: list[int], spins: int) -> list[dict]:
    r = subprocess.run([tool, "--window", str(wid), "--keys", "1,5,2,6,3,7,4,8,0", "--spins", str(spins),
                        "--pids", ",".join(map(str, pids))], capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        raise SystemExit(f"key_to_pixels failed: {r.stderr.strip()}")
    rows = []
    for line in r.stdout.splitlines():
        fields = dict(kv.split("=", 1) for kv in line.split()[1:])
        row = {"latency_us": int(fields["latency_us"]), "done_us": int(fields["done_us"])}
        for key in ("cpu_ns", "vcsw", "ivcsw"):
            row[key] = {int(p): int(v) for p, v in (kv.split(":") for kv in fields[key].split(","))}
        rows.append(row)
    return rows


def syscalls_per_spin(tool: str, wid: int, pid: int, spins: int) -> float:
    """System calls of every thread of the process per spin, under strace -c."""
    with tempfile.NamedTemporaryFile(suffix=".strace", delete=False) as f:
        path = f.name
    tracer = subprocess.Popen(["strace", "-f", "-c", "-o", path, "-p", str(pid)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)  # attached to every thread
    run_spins(tool, wid, [pid], spins)
    tracer.send_signal(signal.SIGINT)
    tracer.wait(timeout=30)
    total = 0
    for line in open(path):
        parts = line.split()
        if parts and parts[-1] == "total":
            total = int(parts[3])
    os.unlink(path)
    if not total:
        raise SystemExit("strace counted no system calls (is tracing allowed here?)")
    # The settle spans (and the idle blink in them) are in the count on both sides alike.
    return total / spins


class Program:
    """The program or the bare window, started fresh in a home of its own."""

    def __init__(self, argv: list[str], views: tuple[bool, ...] | None, make_journal: str | None = None):
        self.home = tempfile.mkdtemp(prefix="rr-keys-")
        if make_journal:
            # A player's every start but the very first: the journal is there
            # from an earlier evening (ended cleanly), opened by the start.
            os.makedirs(f"{self.home}/data/road-recorder", mode=0o700)
            subprocess.run([make_journal, f"{self.home}/data/road-recorder", "0"], check=True,
                           stdout=subprocess.DEVNULL)
        env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=f"{self.home}/config",
                   XDG_DATA_HOME=f"{self.home}/data", XDG_CACHE_HOME=f"{self.home}/cache")
        env.pop("QT_QPA_PLATFORM", None)
        if views is not None:
            os.makedirs(f"{self.home}/config/road-recorder")
            with open(f"{self.home}/config/road-recorder/road-recorder.conf", "w") as f:
                f.write("[views]\n")
                for name, on in zip(("standard", "colour", "icon", "omission"), views):
                    f.write(f"{name}={'true' if on else 'false'}\n")
        self.proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = window_of(self.proc.pid)
        time.sleep(2.0)  # settled: every deferred piece of the start done

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.home, ignore_errors=True)


def summarise(rows: list[dict], pid: int, xserver: int, wm: int) -> dict:
    steady = rows[10:] if len(rows) > 20 else rows[1:]
    med = lambda f: statistics.median(f(r) for r in steady)
    return {
        "first_latency_us": rows[0]["latency_us"],
        "first_cpu_us": sum(rows[0]["cpu_ns"].values()) / 1e3,
        "latency_us": med(lambda r: r["latency_us"]),
        "done_us": med(lambda r: r["done_us"]),
        "cpu_us": med(lambda r: sum(r["cpu_ns"].values())) / 1e3,
        "client_us": med(lambda r: r["cpu_ns"][pid]) / 1e3,
        "server_us": med(lambda r: r["cpu_ns"][xserver]) / 1e3,
        "wm_us": med(lambda r: r["cpu_ns"][wm]) / 1e3,
        "wakeups": med(lambda r: r["vcsw"][pid]),
        "spins": len(rows),
    }


def main() -> None:
    build, dest = sys.argv[1], sys.argv[2]
    spins = int(sys.argv[sys.argv.index("--spins") + 1]) if "--spins" in sys.argv else 60
    tool = f"{build}/bench/key_to_pixels"
    xserver, wm = display_pids()
    result = {}
    sides = [("bare", [f"{build}/bench/bare_window", "--keys"], None)]
    sides += [(f"recorder_{name}", [f"{build}/src/road-recorder"], views) for name, views in VIEWS.items()]
    for name, argv, views in sides:
        # The first spin is one sample a start: the program's views are started
        # FIRST_SPIN_STARTS times and the median first spin is reported.
        firsts = []
        for start in range(1 if views is None else FIRST_SPIN_STARTS):
            prog = Program(argv, views, None if views is None else f"{build}/bench/make_journal")
            try:
                pids = [prog.proc.pid, xserver, wm]
                rows = run_spins(tool, prog.window, pids, spins if start == 0 else 1)
                if start == 0:
                    result[name] = summarise(rows, prog.proc.pid, xserver, wm)
                    if name in ("bare", "recorder_standard"):
                        result[name]["syscalls"] = syscalls_per_spin(tool, prog.window, prog.proc.pid,
                                                                     min(spins, 20))
                firsts.append(rows[0])
            finally:
                prog.stop()
        result[name]["first_latency_us"] = statistics.median(r["latency_us"] for r in firsts)
        result[name]["first_cpu_us"] = statistics.median(sum(r["cpu_ns"].values()) / 1e3 for r in firsts)
        result[name]["first_spin_starts"] = len(firsts)
    with open(dest, "w") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
