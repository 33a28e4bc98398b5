"""Helpers for end-to-end tests: the real binary on Xvfb, real X input, pixels
read back from screenshots. Run through with_xvfb.sh, which sets DISPLAY."""
import io
import os
import subprocess
import time
import unittest

from PIL import Image

BINARY = os.environ.get("RR_BINARY", "road-recorder")


def xdotool(*args: str) -> str:
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def screenshot() -> Image.Image:
    png = subprocess.run(["import", "-window", "root", "png:-"], check=True, capture_output=True).stdout
    return Image.open(io.BytesIO(png)).convert("RGB")


def screen_size() -> tuple[int, int]:
    w, h = xdotool("getdisplaygeometry").split()
    return int(w), int(h)


def move(x: int, y: int) -> None:
    xdotool("mousemove", "--sync", str(x), str(y))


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


class App:
    """The program as a process; stopped when the test ends."""

    def __init__(self, env: dict | None = None):
        full_env = dict(os.environ)
        full_env.update(env or {})
        self.proc = subprocess.Popen([BINARY], env=full_env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def wait_ready(self, timeout: float = 10.0) -> None:
        """Waits until the board has painted its frame at its home place."""
        w, _ = screen_size()
        left = w - 300 + 18

        def board_shown():
            img = screenshot()
            return img.getpixel((left + 7 + 5, 6 + 5)) == (255, 255, 255)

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


class E2ETestCase(unittest.TestCase):
    def start_app(self, env: dict | None = None) -> App:
        app = App(env)
        self.addCleanup(app.stop)
        app.wait_ready()
        return app
