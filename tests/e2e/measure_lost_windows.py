"""Random drags of the board and the pad with random buttons, jumps and pauses;
prints every gesture after which a window has less than 24 px on the screen
(the window is then put back). Not a test: a measurement, e.g.

  RR_BINARY=build/src/road-recorder tests/e2e/with_xvfb.sh \\
      /usr/bin/python3 tests/e2e/measure_lost_windows.py 1 150

(arguments: random seed, number of gestures)."""
import random
import sys
import time

import rr_e2e as e

random.seed(int(sys.argv[1]))
app = e.App()
app.wait_ready()
def find(size):
    for w in e.windows_of(app.proc.pid):
        if e.window_geometry(w)[2:] == size: return w
pad = find(e.L.window_size("Pad"))
board = find(e.L.window_size("Board"))
width, height = e.screen_size()
log = []
for i in range(int(sys.argv[2])):
    wid, grip = random.choice([(pad, e.grips("Pad")[0]), (board, e.grips("Board")[0])])
    x, y, _, _ = e.window_geometry(wid)
    px, py = min(width - 1, max(0, x + grip[0])), min(height - 1, max(0, y + grip[1]))
    b = random.choice("123")
    args = ["mousemove", str(px), str(py), "mousedown", b]
    for _ in range(random.randint(0, 4)):
        args += ["mousemove", str(random.randint(0, width - 1)), str(random.randint(0, height - 1))]
        if random.random() < 0.3: args += ["sleep", "0.05"]
    args += ["mouseup", b]
    if random.random() < 0.5: args += ["mousemove", str(random.randint(0, width - 1)), str(random.randint(0, height - 1))]
    e.xdotool(*args)
    time.sleep(0.15)
    for name, w in (("pad", pad), ("board", board)):
        gx, gy, gw, gh = e.window_geometry(w)
        vis_w = min(gx + gw, width) - max(gx, 0); vis_h = min(gy + gh, height) - max(gy, 0)
        if vis_w < 24 or vis_h < 24:
            print(f"step {i}: {name} at ({gx},{gy}) after button {b}: {' '.join(args)}", flush=True)
            # bring it back to go on
            e.xdotool("click", "1"); time.sleep(0.2)
            e.xdotool("windowmove", "--sync", w, "300", "300")
app.stop()
