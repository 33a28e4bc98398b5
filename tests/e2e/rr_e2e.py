"""Helpers for end-to-end tests: the real binary on Xvfb, real X input, pixels
read back from screenshots. Run through with_xvfb.sh, which sets DISPLAY."""
import csv
import io
import os
import queue
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import layout  # noqa: E402  (the layout numbers, read from src/windows/layout.h)

BINARY = os.environ.get("RR_BINARY", "road-recorder")
L = layout.load()
# Qt's scale factor the program runs with (the test's environment passes it on).
DPR = float(os.environ.get("QT_SCALE_FACTOR") or 1)


# The columns of the journal's CSV the tests read, in the program's order. They
# are read by name, so a column the program adds changes none of these tests.
CSV_COLUMNS = ["seq", "time", "code", "animal", "source", "mark", "table"]


def csv_records(text: str) -> tuple[list[str], list[dict[str, str]]]:
    """The CSV's header, with only the columns of CSV_COLUMNS, and its rows by name."""
    reader = csv.DictReader(io.StringIO(text))
    rows = list(reader)
    return [name for name in reader.fieldnames or [] if name in CSV_COLUMNS], rows


def middle(rect: tuple[int, int, int, int], origin: tuple[int, int] = (0, 0)) -> tuple[int, int]:
    """The middle of an (x, y, w, h) rectangle of a window at origin."""
    x, y, w, h = rect
    return origin[0] + x + w // 2, origin[1] + y + h // 2


def _between(left: int, top: int, right: int, bottom: int) -> tuple[int, int, int, int]:
    return left, top, right - left, bottom - top


def grips(window: str) -> tuple[tuple[int, int], tuple[int, int]]:
    """Two points of a window's bare surface, no control under them, to pick it up
    by: one near its left edge, one at its far end."""
    width, height = L.window_size(window)
    if window == "Board":  # the left frame beside the cells: two fifths down, and level with the footer
        frame = L.kBoardColumnX[1]
        return (middle((0, 0, frame, height))[0], height * 2 // 5), middle((0, L.kBoardFooterY, frame, L.kBoardCellSize[1]))
    if window == "Pad":  # its left end, before the first animal
        end = middle((0, L.kPadAnimalY, L.kPadAnimalX[1], L.kPadAnimalSize[1]))
        return end, end
    if window == "Simulator":  # left of the sign; right of and below the exit
        sign, exit_ = L.kSimulatorSign, L.kSimulatorExit
        return (middle(_between(0, 0, sign[0], height)),
                middle(_between(exit_[0] + exit_[2], exit_[1] + exit_[3], width, height)))
    if window == "Across":  # the bare panel left of close, beside it
        close = L.kAcrossClose
        panel = middle(_between(L.kAcrossChart[0], close[1], close[0], close[1] + close[3]))
        return panel, panel
    raise ValueError(f"no grips for {window}")


def board_under_panel() -> tuple[int, int]:
    """A point of the board window under its panel, where the picture is bare:
    below the first footer label, halfway from the footer to the window's bottom."""
    footer_bottom = L.kBoardFooterY + L.kBoardCellSize[1]
    return middle(_between(L.kBoardColumnX[1], footer_bottom, L.kBoardColumnX[1] + L.kBoardCellSize[0],
                           L.window_size("Board")[1]))


def board_top_frame(origin: tuple[int, int]) -> tuple[int, int]:
    """The middle of the board's frame above the first row, for a board at origin."""
    return middle((0, 0, L.window_size("Board")[0], L.kBoardFirstRowY), origin)


def xdotool(*args: str) -> str:
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def screenshot() -> Image.Image:
    png = subprocess.run(["import", "-window", "root", "png:-"], check=True, capture_output=True).stdout
    return Image.open(io.BytesIO(png)).convert("RGB")


def screen_size() -> tuple[int, int]:
    w, h = xdotool("getdisplaygeometry").split()
    return int(w), int(h)


def logical_screen() -> tuple[int, int]:
    """The screen in Qt's pixels: the X screen over Qt's scale factor."""
    w, h = screen_size()
    return round(w / DPR), round(h / DPR)


def layout_scale() -> float:
    """The factor the program draws every window at on this screen."""
    return L.fit_scale(*logical_screen())


def to_screen(logical: float) -> int:
    """One of Qt's coordinates in X pixels."""
    return int(logical * DPR)


def pointer() -> tuple[int, int]:
    vals = dict(line.split("=", 1) for line in xdotool("getmouselocation", "--shell").split())
    return int(vals["X"]), int(vals["Y"])


def move(x: int, y: int) -> None:
    """Moves the pointer and waits until X has it there. A move to where the
    pointer already is returns at once: X sends no motion for it, so waiting for
    one (mousemove --sync) would block until xdotool gives up."""
    w, h = screen_size()
    want = (min(max(x, 0), w - 1), min(max(y, 0), h - 1))  # X keeps the pointer on the screen
    if pointer() == want:
        return
    xdotool("mousemove", str(x), str(y))
    if not wait_until(lambda: pointer() == want, 5.0, 0.01):
        raise AssertionError(f"the pointer did not reach {want}")


def click(x: int, y: int, button: int = 1) -> None:
    move(x, y)
    xdotool("click", str(button))


def key(name: str) -> None:
    xdotool("key", name)


def wait_until(predicate, timeout: float = 5.0, interval: float = 0.05):
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            return value
        time.sleep(interval)


def visible_windows(name: str = "记路器") -> list[str]:
    try:
        return xdotool("search", "--onlyvisible", "--name", name).split()
    except subprocess.CalledProcessError:
        return []


def window_geometry(wid: str) -> tuple[int, int, int, int]:
    out = xdotool("getwindowgeometry", "--shell", wid)
    vals = dict(line.split("=", 1) for line in out.split())
    return int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])


def find_window(pid: int, size: tuple[int, int]) -> str | None:
    """The visible window of a process with this size, if any."""
    for wid in windows_of(pid):
        if window_geometry(wid)[2:] == tuple(size):
            return wid
    return None


def settled_position(wid: str, quiet: float = 0.3, timeout: float = 5.0) -> tuple[int, int]:
    """The window's place once it has not changed for `quiet` seconds: a move the
    program or the window manager still has in hand lands first. For checks
    that nothing moves; where a place is expected, poll for it (wait_position)."""
    last = window_geometry(wid)[:2]
    since = time.monotonic()
    end = since + timeout
    while time.monotonic() < end:
        time.sleep(0.05)
        now = window_geometry(wid)[:2]
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            break
    return last


def wait_position(wid: str, want: tuple[int, int], tolerance: int = 0, timeout: float = 5.0) -> tuple[int, int]:
    """Polls until the window is within `tolerance` px of `want` each way; returns
    where it is then (or at the deadline)."""
    def near():
        at = window_geometry(wid)[:2]
        return at if max(abs(at[0] - want[0]), abs(at[1] - want[1])) <= tolerance else None

    return wait_until(near, timeout) or window_geometry(wid)[:2]


def wait_for_pixels(predicate, timeout: float = 5.0):
    """Polls screenshots until predicate(image) holds; returns that image or None."""
    return wait_until(lambda: (lambda img: img if predicate(img) else None)(screenshot()), timeout)


class Lines:
    """A process's output, read line by line on a thread of its own."""

    def __init__(self, stream):
        self.lines: list[str] = []
        self._queue: queue.Queue = queue.Queue()
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for raw in iter(stream.readline, b""):
            self._queue.put(raw.decode("utf-8", "replace").rstrip("\n"))

    def poll(self) -> list[str]:
        while True:
            try:
                self.lines.append(self._queue.get_nowait())
            except queue.Empty:
                return self.lines

    def matching(self, pattern: re.Pattern) -> list[re.Match]:
        return [m for m in (pattern.search(line) for line in self.poll()) if m]

class App:
    """The program as a process; stopped when the test ends."""

    def __init__(self, env: dict | None = None):
        full_env = dict(os.environ)
        full_env.update(env or {})
        # Settings kept by one test must not reach the next: each start gets a
        # folder of its own unless the test passes the one it keeps.
        self._config = None
        if "XDG_CONFIG_HOME" not in (env or {}):
            self._config = tempfile.TemporaryDirectory(prefix="rr-config-")
            full_env["XDG_CONFIG_HOME"] = self._config.name
        self.proc = subprocess.Popen([BINARY], env=full_env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def wait_ready(self, timeout: float = 10.0) -> None:
        """Waits until the board has painted its frame at its home place."""
        width, _ = logical_screen()
        scale = layout_scale()
        left, top = L.window_origin("Board", width, scale)
        x, y, w, h = L.cell_rect(1, 1)
        at = (to_screen(left + (x + w / 2) * scale), to_screen(top + (y + h / 2) * scale))

        def board_shown():
            return screenshot().getpixel(at) == (255, 255, 255)

        if not wait_until(board_shown, timeout):
            raise AssertionError("the board did not appear")

    def stop(self) -> None:
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.proc.stdout:
            self.proc.stdout.close()
        if self._config:
            self._config.cleanup()


class E2ETestCase(unittest.TestCase):
    def start_app(self, env: dict | None = None) -> App:
        app = App(env)
        self.addCleanup(app.stop)
        app.wait_ready()
        return app


def windows_of(pid: int) -> list[str]:
    """The visible top-level windows of a process."""
    try:
        return xdotool("search", "--onlyvisible", "--pid", str(pid)).split()
    except subprocess.CalledProcessError:
        return []


class PrivateDisplay:
    """An Xvfb of the test's own, for tests that change the screen or stop the
    X server. Its desktop has the colour DESKTOP, which no picture of the program
    uses, so a screenshot tells the desktop from the windows. While entered,
    DISPLAY (and so every helper here) points at it."""

    DESKTOP = (0x12, 0x34, 0x56)

    def __init__(self, size: str = "1024x768", window_manager: bool = True):
        self.size = size
        self.window_manager = window_manager
        self.server: subprocess.Popen | None = None
        self.wm: subprocess.Popen | None = None
        self.name = ""
        self._saved_display: str | None = None

    def __enter__(self) -> "PrivateDisplay":
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.size}x24", "-br", "-noreset", "-nolisten",
             "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.server.kill()
            raise AssertionError("Xvfb did not start")
        self.name = f":{number}"
        self._saved_display = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = self.name
        # ImageMagick sets the root window's background and leaves; its exit code says nothing.
        subprocess.run(["display", "-window", "root", "-size", "8x8", "xc:#%02x%02x%02x" % self.DESKTOP],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10, check=False)
        if self.window_manager:
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(0.3)
        return self

    def kill_server(self) -> None:
        if self.server and self.server.poll() is None:
            self.server.kill()
            self.server.wait()

    def __exit__(self, *exc) -> None:
        for proc in (self.wm, self.server):
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        if self._saved_display is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self._saved_display
