"""Drags the board, the pad and the simulator many times with each button on
the current display and counts drift and stuck windows. Not a test: a
measurement. Run through with_xvfb.sh (openbox unless RR_E2E_NO_WM=1), e.g.

  RR_BINARY=build/src/app/road-recorder tests/e2e/with_xvfb.sh \\
      /usr/bin/python3 tests/e2e/measure_drag.py 10

Drift is how far the window ends from where the grabbed point would put it,
measured from the press. A window is stuck when it still follows the pointer
after the release."""
import sys
import time

import rr_e2e as e

# (name, size, bare-surface point inside the window) per draggable window.
WINDOWS = [(name.lower(), e.L.window_size(name), e.grips(name)[0]) for name in ("Board", "Pad", "Simulator")]
# (name, pointer path relative to the press point): slow steps, a normal drag, one jump.
PATHS = [
    ("slow", [(2 * i, i) for i in range(1, 41)]),
    ("normal", [(-10, 4), (-30, 12), (-60, 25), (-90, 30)]),
    ("jump", [(-150, 40)]),
]


def find_window(pid: int, size) -> str | None:
    for wid in e.windows_of(pid):
        if e.window_geometry(wid)[2:] == size:
            return wid
    return None


def place(wid: str, at) -> None:
    e.xdotool("windowmove", "--sync", wid, str(at[0]), str(at[1]))
    e.wait_until(lambda: e.window_geometry(wid)[:2] == tuple(at), 2.0)


def settled_position(wid: str):
    """The window's place once two reads 100 ms apart agree."""
    last = e.window_geometry(wid)[:2]
    for _ in range(20):
        time.sleep(0.1)
        now = e.window_geometry(wid)[:2]
        if now == last:
            return now
        last = now
    return last


def drag(wid: str, home, grip, button: int, path) -> tuple[int, bool]:
    place(wid, home)
    press = (home[0] + grip[0], home[1] + grip[1])
    e.move(*press)
    args = ["mousedown", str(button)]
    for dx, dy in path:
        args += ["mousemove", str(press[0] + dx), str(press[1] + dy)]
    args += ["mouseup", str(button)]
    e.xdotool(*args)
    end = settled_position(wid)
    want = (home[0] + path[-1][0], home[1] + path[-1][1])
    drift = max(abs(end[0] - want[0]), abs(end[1] - want[1]))
    # Stuck: the window follows a move made after the release.
    e.xdotool("mousemove_relative", "--", "37", "29")
    stuck = settled_position(wid) != end
    if stuck:
        e.xdotool("click", "1")  # what a user does to drop it
        settled_position(wid)
    return drift, stuck


def quick_click(wid: str, home, grip, button: int, jolt: int) -> tuple[bool, bool]:
    """Press, a jolt of a few pixels and the release in one burst: (moved, stuck)."""
    place(wid, home)
    press = (home[0] + grip[0], home[1] + grip[1])
    e.move(*press)
    e.xdotool("mousedown", str(button), "mousemove", str(press[0] + jolt), str(press[1]), "mouseup", str(button))
    after = settled_position(wid)
    e.xdotool("mousemove_relative", "--", "37", "29")
    end = settled_position(wid)
    moved, stuck = after != tuple(home), end != after
    if stuck:
        e.xdotool("click", "1")
        settled_position(wid)
    return moved, stuck


def main() -> None:
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    app = e.App()
    try:
        app.wait_ready()
        # The simulator opens from the toolbar's simulate button.
        w, _ = e.screen_size()
        e.click(*e.middle(e.L.toolbar_rect(e.L.Simulate), e.L.window_origin("Toolbar", w)))
        found = {name: e.wait_until(lambda s=size: find_window(app.proc.pid, s), 5.0) for name, size, _ in WINDOWS}
        homes = {name: e.window_geometry(wid)[:2] for name, wid in found.items() if wid}
        total_stuck = 0
        for name, size, grip in WINDOWS:
            wid = found[name]
            if not wid:
                print(f"{name}: not found")
                continue
            home = homes[name]
            for button in (1, 2, 3):
                for pname, path in PATHS:
                    drifts, stuck = [], 0
                    for _ in range(rounds):
                        d, s = drag(wid, home, grip, button, path)
                        drifts.append(d)
                        stuck += s
                    total_stuck += stuck
                    print(f"{name:9} button {button} {pname:6}: drift max {max(drifts):4} px, "
                          f"mean {sum(drifts) / len(drifts):6.1f} px, stuck {stuck}/{rounds}")
                for jolt in (1, 3):
                    results = [quick_click(wid, home, grip, button, jolt) for _ in range(rounds)]
                    moved, stuck = sum(m for m, _ in results), sum(s for _, s in results)
                    total_stuck += stuck
                    print(f"{name:9} button {button} quick click, {jolt} px jolt: moved {moved}/{rounds}, "
                          f"stuck {stuck}/{rounds}")
            place(wid, home)
        print(f"stuck in all: {total_stuck}")
    finally:
        app.stop()


if __name__ == "__main__":
    main()
