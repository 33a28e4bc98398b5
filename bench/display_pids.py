"""The X server and window manager whose CPU the display benchmarks count:
named by RR_XSERVER_PID and RR_WM_PID (bench/summary.sh, tests/e2e/with_xvfb.sh),
else the newest Xvfb and openbox running."""
import os
import subprocess


def pid_of(name: str) -> int:
    out = subprocess.run(["pgrep", "-n", "-x", name], capture_output=True, text=True).stdout.split()
    if not out:
        raise SystemExit(f"no {name} running")
    return int(out[0])


def display_pids() -> tuple[int, int]:
    xserver = int(os.environ.get("RR_XSERVER_PID") or pid_of("Xvfb"))
    wm = int(os.environ.get("RR_WM_PID") or pid_of("openbox"))
    return xserver, wm
