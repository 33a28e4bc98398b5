"""One copy at a time: a second start shows its message and ends, and brings
the running copy back from the badge; a copy killed with SIGKILL does not
block the next start."""
import subprocess
import time
import unittest

import rr_e2e as e

L = e.L

def windows_of(pid: int) -> list[str]:
    try:
        return e.xdotool("search", "--onlyvisible", "--pid", str(pid)).split()
    except subprocess.CalledProcessError:
        return []


class SingleInstance(e.E2ETestCase):
    def test_second_copy_shows_its_message_and_ends(self):
        first = self.start_app()
        board_pixel = e.middle(L.cell_rect(1, 1), L.window_origin("Board", 1024))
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

    def test_start_after_kill_9_comes_up(self):
        first = self.start_app()
        first.proc.kill()  # SIGKILL: the lock file stays behind
        first.proc.wait(5)
        e.wait_until(lambda: not windows_of(first.proc.pid))

        again = self.start_app()  # waits until the board is painted
        time.sleep(0.5)
        self.assertIsNone(again.proc.poll(), "the new copy keeps running")
        sizes = {e.window_geometry(w)[2:] for w in windows_of(again.proc.pid)}
        self.assertIn(L.window_size("Board"), sizes, "the board is up")

    def hide_then_start_again(self, first: e.App) -> None:
        """Hides the running copy into its badge, starts another copy, answers
        its message with Return and checks that the board comes back."""
        cell = e.middle(L.cell_rect(10, 5), L.window_origin("Board", 1024))  # a white cell well below the badge
        hide = e.middle(L.toolbar_rect(L.Hide), L.window_origin("Toolbar", 1024))
        self.assertEqual(e.screenshot().getpixel(cell), (255, 255, 255))
        e.click(*hide)
        self.assertTrue(e.wait_until(lambda: e.screenshot().getpixel(cell) != (255, 255, 255), timeout=10),
                        "the board did not hide")
        badge_only = e.wait_until(lambda: windows_of(first.proc.pid), timeout=5)
        self.assertTrue(badge_only)

        second = e.App()
        self.addCleanup(second.stop)
        boxes = e.wait_until(lambda: windows_of(second.proc.pid), timeout=15)
        self.assertEqual(len(boxes), 1)
        # While the message is up the first copy stays in its badge.
        self.assertNotEqual(e.screenshot().getpixel(cell), (255, 255, 255))

        e.xdotool("windowactivate", "--sync", boxes[0])
        e.key("Return")
        second.proc.wait(15)
        self.assertEqual(second.proc.returncode, 0)
        self.assertTrue(e.wait_until(lambda: e.screenshot().getpixel(cell) == (255, 255, 255), timeout=10),
                        "the board did not come back")
        back = windows_of(first.proc.pid)
        self.assertIn(L.window_size("Board"), {e.window_geometry(w)[2:] for w in back})
        self.assertFalse(set(badge_only) & set(back), "the badge is gone")
        self.assertIsNone(first.proc.poll())

    def test_second_start_brings_the_hidden_board_back(self):
        self.hide_then_start_again(self.start_app())

    def test_second_start_reaches_a_copy_started_after_kill_9(self):
        # The killed copy leaves its channel behind; the next copy replaces it.
        killed = self.start_app()
        killed.proc.kill()
        killed.proc.wait(5)
        e.wait_until(lambda: not windows_of(killed.proc.pid))
        self.hide_then_start_again(self.start_app())

if __name__ == "__main__":
    unittest.main()
