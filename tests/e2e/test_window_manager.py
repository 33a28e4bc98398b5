"""What the window manager (openbox) is asked for: the recorder stays above
another program's window, the companion windows stay off the task bar, a
window that is shown does not take the focus, and tooltips show while another
program has the focus."""
import os
import subprocess
import sys
import unittest

import rr_e2e as e

L = e.L
BOARD_SIZE, TOOLBAR_SIZE, PAD_SIZE, HELP_SIZE = (L.window_size(n) for n in ("Board", "Toolbar", "Pad", "Help"))
RIM_Y = BOARD_SIZE[1] * 2 // 5  # a height where the board's left rim is bare frame
COVER = (0x20, 0x80, 0xC0)  # the other program's colour; no picture of ours has it


def xprop(wid: str, name: str) -> str:
    return subprocess.run(["xprop", "-id", wid, name], check=True, capture_output=True, text=True).stdout


def tooltip_windows(pid: int) -> list[str]:
    found = []
    for w in e.windows_of(pid):
        # A tooltip can close between the listing and the question: gone is not a tooltip.
        r = subprocess.run(["xprop", "-id", w, "_NET_WM_WINDOW_TYPE"], capture_output=True, text=True)
        if r.returncode == 0 and "_NET_WM_WINDOW_TYPE_TOOLTIP" in r.stdout:
            found.append(w)
    return found


def find_xmessage() -> list[str]:
    try:  # Athena programs set no _NET_WM_PID: found by class
        return e.xdotool("search", "--onlyvisible", "--class", "Xmessage").split()
    except subprocess.CalledProcessError:
        return []


@unittest.skipIf(os.environ.get("RR_E2E_NO_WM") == "1", "needs a window manager")
class WindowManager(e.E2ETestCase):
    def setUp(self):
        self.app = self.start_app()
        width, _ = e.screen_size()
        self.board_left = L.window_origin("Board", width)[0]
        self.toolbar = L.window_origin("Toolbar", width)
        self.pad = L.window_origin("Pad", width)

    def other_program(self) -> str:
        """A window of another program over the recorder's right half, with the focus."""
        proc = subprocess.Popen(["xmessage", "-bg", "#%02x%02x%02x" % COVER, "-fg", "#%02x%02x%02x" % COVER,
                                 "-geometry", f"500x700+{self.board_left - 200}+20", "cover"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (proc.kill(), proc.wait()))
        wid = e.wait_until(lambda: find_xmessage(), 10)
        self.assertTrue(wid, "xmessage did not appear")
        e.xdotool("windowactivate", "--sync", wid[0])
        e.wait_until(lambda: e.xdotool("getactivewindow").strip() == wid[0], 5)
        return wid[0]

    def test_the_recorder_stays_above_another_program(self):
        self.other_program()
        cell = e.middle(L.cell_rect(1, 1), (self.board_left, 0))
        img = e.wait_for_pixels(lambda i: i.getpixel((self.board_left - 100, RIM_Y)) == COVER)
        self.assertIsNotNone(img, "the other program's window is not on the screen")
        self.assertEqual(img.getpixel(cell), (255, 255, 255), "the board is under the other window")
        self.assertNotEqual(img.getpixel((self.board_left + 1, RIM_Y)), COVER, "the board's rim is covered")
        self.assertNotEqual(img.getpixel(e.middle(L.toolbar_rect(L.Close), self.toolbar)), COVER)

    def test_companion_windows_stay_off_the_task_bar(self):
        pid = self.app.proc.pid
        found = {name: e.wait_until(lambda s=size: e.find_window(pid, s), 5)
                 for name, size in (("board", BOARD_SIZE), ("toolbar", TOOLBAR_SIZE), ("pad", PAD_SIZE))}
        for name in ("toolbar", "pad"):
            with self.subTest(window=name):
                self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", xprop(found[name], "_NET_WM_STATE"))
        # The board is the program's one entry.
        self.assertNotIn("_NET_WM_STATE_SKIP_TASKBAR", xprop(found["board"], "_NET_WM_STATE"))

    def test_a_window_shown_does_not_take_the_focus(self):
        other = self.other_program()
        e.click(*e.middle(L.toolbar_rect(L.Help), self.toolbar))  # the help window opens
        shown = e.wait_until(lambda: e.find_window(self.app.proc.pid, HELP_SIZE), 5)
        self.assertIsNotNone(shown, "help did not open")
        e.settled_position(shown)
        active = e.xdotool("getactivewindow").strip()
        self.assertNotEqual(active, shown, "the help window took the focus")
        self.assertIn(active, (other, e.find_window(self.app.proc.pid, TOOLBAR_SIZE)))

    def test_tooltips_show_while_another_program_has_the_focus(self):
        other = self.other_program()
        pid = self.app.proc.pid
        cases = [("悔一步", e.middle(L.pad_rect(L.PadUndo), self.pad)),
                 ("隐藏记路器", e.middle(L.toolbar_rect(L.Hide), self.toolbar))]
        for text, (x, y) in cases:
            with self.subTest(tooltip=text):
                # Rested on the button, as a player's hand; nudged again now and
                # then, as a hand does, should a busy machine (the sanitizers, CI)
                # lose the first rest: still only while the other program has the focus.
                tips = []
                for rest in range(4):
                    e.move(x - 3, y)
                    e.move(x, y)
                    tips = e.wait_until(lambda: tooltip_windows(pid), 4)
                    if tips:
                        if rest:
                            print(f"\nthe tooltip of {text} came at rest {rest + 1}", file=sys.stderr)
                        break
                self.assertTrue(tips, f"no tooltip over the button of {text}")
                self.assertEqual(e.xdotool("getactivewindow").strip(), other, "the focus moved")
                # Away from the button, it goes.
                e.move(5, 5)
                self.assertTrue(e.wait_until(lambda: not tooltip_windows(pid), 5), "the tooltip stays")


if __name__ == "__main__":
    unittest.main()
