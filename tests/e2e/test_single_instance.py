"""One copy at a time: a second start shows its message and ends; a copy killed
with SIGKILL does not block the next start."""
import subprocess
import time
import unittest

import rr_e2e as e


def windows_of(pid: int) -> list[str]:
    try:
        return e.xdotool("search", "--onlyvisible", "--pid", str(pid)).split()
    except subprocess.CalledProcessError:
        return []


class SingleInstance(e.E2ETestCase):
    def test_second_copy_shows_its_message_and_ends(self):
        first = self.start_app()
        board_pixel = (742 + 12, 6 + 5)
        first_windows = e.wait_until(lambda: windows_of(first.proc.pid))
        self.assertTrue(first_windows)

        second = e.App()
        self.addCleanup(second.stop)
        boxes = e.wait_until(lambda: windows_of(second.proc.pid), timeout=10)
        self.assertEqual(len(boxes), 1, "the second copy shows exactly its message box")
        box = boxes[0]
        self.assertIn("记路器", e.xdotool("getwindowname", box))
        _, _, w, h = e.window_geometry(box)
        self.assertLess(w * h, 400 * 300, "a small message box, not a board")
        self.assertIsNone(second.proc.poll(), "it waits for the user")

        e.xdotool("windowactivate", "--sync", box)
        e.key("Return")
        second.proc.wait(10)
        self.assertEqual(second.proc.returncode, 0)
        self.assertEqual(windows_of(second.proc.pid), [])

        # The first copy is untouched.
        self.assertIsNone(first.proc.poll())
        self.assertEqual(sorted(windows_of(first.proc.pid)), sorted(first_windows))
        self.assertEqual(e.screenshot().getpixel(board_pixel), (255, 255, 255))

    def test_start_after_kill_9_comes_up_at_once(self):
        first = self.start_app()
        first.proc.kill()  # SIGKILL: the lock file stays behind
        first.proc.wait(5)
        e.wait_until(lambda: not windows_of(first.proc.pid))

        started = time.monotonic()
        again = self.start_app()  # waits until the board is painted
        self.assertLess(time.monotonic() - started, 8)
        time.sleep(0.5)
        self.assertIsNone(again.proc.poll(), "the new copy keeps running")
        sizes = {e.window_geometry(w)[2:] for w in windows_of(again.proc.pid)}
        self.assertIn((242, 749), sizes, "the board is up")


if __name__ == "__main__":
    unittest.main()
