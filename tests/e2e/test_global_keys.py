"""Global keys on a real display: another program's window keeps the focus while
Ctrl+Alt+3 enters a peacock and Ctrl+Alt+Z takes it back; F1 on a recorder
window opens the statistics."""
import subprocess
import unittest

import rr_e2e as e

L = e.L
_STATS = L.window_origin("Statistics", 1024)  # (0, 4)
# The statistics window's title strip, left of the title text.
_TX, _TY, _TW, _TH = L.kStatisticsTitle
STATS_PROBE = e.middle((_TX, _TY, _TW // 2, _TH), _STATS)  # its left half; the title is centred


def focused() -> str:
    return e.xdotool("getwindowfocus").strip()


class GlobalKeysOnScreen(e.E2ETestCase):
    def setUp(self):
        self.start_app()
        w, _ = e.screen_size()
        self.left = L.window_origin("Board", w)[0]
        self.cell = e.middle(L.cell_rect(1, 3), (self.left, 0))  # row 1, peacock column
        self.other = subprocess.Popen(["xmessage", "-geometry", "300x100+100+420", "the game"])
        self.addCleanup(self.stop_other)

    def stop_other(self):
        self.other.kill()
        self.other.wait()

    def other_window(self) -> str:
        try:  # xmessage sets no _NET_WM_PID: found by its class
            ids = e.xdotool("search", "--onlyvisible", "--class", "xmessage").split()
        except subprocess.CalledProcessError:
            return ""
        return ids[0] if ids else ""

    def test_keys_enter_while_another_window_keeps_the_focus(self):
        wid = e.wait_until(self.other_window, timeout=15)
        self.assertTrue(wid, "the other program's window did not appear")
        e.xdotool("windowactivate", wid)
        self.assertTrue(e.wait_until(lambda: focused() == wid, timeout=10), "the other window did not get the focus")
        self.assertEqual(e.screenshot().getpixel(self.cell), (255, 255, 255))
        e.key("ctrl+alt+3")
        self.assertTrue(e.wait_until(lambda: e.screenshot().getpixel(self.cell) != (255, 255, 255), timeout=10),
                        "Ctrl+Alt+3 did not enter a peacock")
        self.assertEqual(focused(), wid, "the recorder took the focus")
        e.key("ctrl+alt+z")
        self.assertTrue(e.wait_until(lambda: e.screenshot().getpixel(self.cell) == (255, 255, 255), timeout=10),
                        "Ctrl+Alt+Z did not take it back")
        self.assertEqual(focused(), wid, "the recorder took the focus")

    def test_f1_opens_the_statistics(self):
        wid = e.wait_until(self.other_window, timeout=15)
        self.assertTrue(wid, "the other program's window did not appear")
        desktop = e.screenshot().getpixel(STATS_PROBE)
        # An empty cell: the board takes the focus from the other window.
        e.click(*e.middle(L.cell_rect(27, 5), (self.left, 0)))
        self.assertTrue(e.wait_until(lambda: focused() != wid, timeout=10), "the board did not take the focus")
        e.key("F1")
        self.assertTrue(e.wait_until(lambda: e.screenshot().getpixel(STATS_PROBE) != desktop, timeout=10),
                        "F1 did not open the statistics")


if __name__ == "__main__":
    unittest.main()
