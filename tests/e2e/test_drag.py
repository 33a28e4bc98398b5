"""Drags of the board, the pad and the simulator on a real display, with every
button, measured from the press point: the grabbed point stays under the
pointer at any pace, the release always drops the window, a click never moves
it, and no drag loses a window off the screen. Runs under openbox and, as
e2e_test_drag_no_wm, without a window manager."""
import unittest

import rr_e2e as e

MARGIN = 24  # least part of a dragged window left on the screen, each way
TOLERANCE = 2  # px between where the grabbed point is and where the pointer is
L = e.L
BOARD, PAD, SIM = L.window_size("Board"), L.window_size("Pad"), L.window_size("Simulator")
# name: (size, bare-surface point in the window, another one at its far end): the
# board's left frame, the pad's left end, the simulator beside its sign and past its exit
WINDOWS = {
    "board": (BOARD, *e.grips("Board")),
    "pad": (PAD, *e.grips("Pad")),
    "simulator": (SIM, *e.grips("Simulator")),
}
PACES = {  # pointer path from the press point, out; the drag back goes the other way (board only; the
    # others take the single jump, the case that lost the window manager's move)
    "slow": [(2 * i, i) for i in range(1, 31)],
    "fast": [(-30, 10), (-70, 25), (-120, 40)],
    "single jump": [(-150, 40)],
}
BUTTONS = (1, 2, 3)


def toolbar_button(button: int) -> tuple[int, int]:
    w, _ = e.screen_size()
    return e.middle(L.toolbar_rect(button), L.window_origin("Toolbar", w))


class Drags(e.E2ETestCase):
    def start(self) -> dict[str, str]:
        app = self.start_app()
        e.click(*toolbar_button(L.Simulate))  # opens the simulator
        found = {}
        for name, (size, _, _) in WINDOWS.items():
            found[name] = e.wait_until(lambda s=size: e.find_window(app.proc.pid, s), 10)
            self.assertIsNotNone(found[name], f"no {name} window")
        return found

    def drag(self, wid: str, grip, button: int, path, start=None, expect_moved: bool = True):
        """One gesture from where the window is (start, when known); returns
        (where the window ended, where the press point puts it)."""
        start = start or e.settled_position(wid)
        press = (start[0] + grip[0], start[1] + grip[1])
        e.move(*press)
        args = ["mousedown", str(button)]
        for i, (dx, dy) in enumerate(path):
            args += ["mousemove", str(press[0] + dx), str(press[1] + dy)]
            if len(path) > 10 and i % 3 == 0:
                args += ["sleep", "0.02"]
        args += ["mouseup", str(button)]
        e.xdotool(*args)
        want = (start[0] + path[-1][0], start[1] + path[-1][1])
        if expect_moved:
            return e.wait_position(wid, want, TOLERANCE), want
        return e.settled_position(wid), want

    def assert_not_stuck(self, wid: str, at) -> None:
        e.xdotool("mousemove_relative", "--", "41", "-33")
        self.assertEqual(e.settled_position(wid), tuple(at), "the window follows the pointer after the release")

    def assert_drift(self, end, want) -> None:
        drift = max(abs(end[0] - want[0]), abs(end[1] - want[1]))
        self.assertLessEqual(drift, TOLERANCE, f"ended at {end}, the press point puts it at {want}")

    def test_the_grabbed_point_stays_under_the_pointer_for_every_button_and_pace(self):
        windows = self.start()
        for name, wid in windows.items():
            _, grip, _ = WINDOWS[name]
            at = e.settled_position(wid)
            for button in BUTTONS:
                paces = PACES if name == "board" else {"single jump": PACES["single jump"]}
                for pace, path in paces.items():
                    with self.subTest(window=name, button=button, pace=pace):
                        end, want = self.drag(wid, grip, button, path, start=at)
                        self.assert_drift(end, want)
                        at, want = self.drag(wid, grip, button, [(-dx, -dy) for dx, dy in path], start=end)
                        self.assert_drift(at, want)
                        self.assert_not_stuck(wid, at)

    def test_a_click_never_moves_a_window_and_a_quick_release_always_drops_it(self):
        windows = self.start()
        for name, wid in windows.items():
            _, grip, _ = WINDOWS[name]
            start = e.settled_position(wid)
            for button in BUTTONS:
                # A press and release, or a jolt within the drag distance, in one burst;
                # then the pointer moves on: the window stays put throughout.
                for jolt in (0, 3):
                    with self.subTest(window=name, button=button, jolt=jolt):
                        press = (start[0] + grip[0], start[1] + grip[1])
                        e.move(*press)
                        e.xdotool("mousedown", str(button), "mousemove", str(press[0] + jolt), str(press[1]),
                                  "mouseup", str(button))
                        e.xdotool("mousemove_relative", "--", "41", "-33")
                        self.assertEqual(e.settled_position(wid), start)
                # A flick past the distance released at once: it moves, and it is dropped.
                if name != "board":
                    continue
                with self.subTest(window=name, button=button, flick=True):
                    end, want = self.drag(wid, grip, button, [(-15, 0)], start=start)
                    self.assert_drift(end, want)
                    self.assert_not_stuck(wid, end)
                    start, _ = self.drag(wid, grip, button, [(15, 0)], start=end)

    # Under openbox the click is held frozen by the window manager's grab, and
    # its release comes placed where the move went, after a move there that
    # shows the button still held; with no window manager the move comes after.
    def test_a_move_in_the_same_burst_as_a_click_does_not_move_the_window(self):
        windows = self.start()
        wid = windows["board"]
        _, grip, _ = WINDOWS["board"]
        start = e.settled_position(wid)
        e.move(start[0] + grip[0], start[1] + grip[1])
        e.xdotool("mousedown", "1", "mouseup", "1", "mousemove_relative", "--", "41", "-33")
        self.assertEqual(e.settled_position(wid), start)

    def test_no_drag_loses_a_window_off_the_screen(self):
        windows = self.start()
        width, height = e.screen_size()
        corners = [(0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)]
        for name, wid in windows.items():
            size, near, far = WINDOWS[name]
            e.settled_position(wid)  # the window has landed before the first fling
            for grip in dict.fromkeys((near, far)):
                for corner in corners:
                    with self.subTest(window=name, grip=grip, to=corner):
                        start = e.window_geometry(wid)[:2]  # each drag back waited for its place
                        press = (start[0] + grip[0], start[1] + grip[1])
                        # Flung in one jump past the corner: the pointer stops at the screen's edge.
                        self.drag(wid, grip, 3, [(corner[0] - press[0], corner[1] - press[1])], expect_moved=False)
                        x, y, w, h = e.window_geometry(wid)
                        seen_w = min(x + w, width) - max(x, 0)
                        seen_h = min(y + h, height) - max(y, 0)
                        self.assertGreaterEqual(seen_w, MARGIN, f"{name} at {(x, y)}")
                        self.assertGreaterEqual(seen_h, MARGIN, f"{name} at {(x, y)}")
                        self.assertTrue(0 <= x + grip[0] < width and 0 <= y + grip[1] < height,
                                        f"the grabbed point of {name} at {(x, y)} is off the screen")
                        # ... and it can be grabbed there and brought back.
                        back = (start[0] + grip[0] - (x + grip[0]), start[1] + grip[1] - (y + grip[1]))
                        end, want = self.drag(wid, (grip[0], grip[1]), 1, [back])
                        self.assertLessEqual(max(abs(end[0] - start[0]), abs(end[1] - start[1])), TOLERANCE)

    def test_the_badge_is_on_the_screen_and_brings_the_board_back(self):
        windows = self.start()
        board = windows["board"]
        _, grip, foot = WINDOWS["board"]
        start = e.settled_position(board)
        # The frame, not a cell: the simulator may have recorded spins before the hide.
        frame = e.screenshot().getpixel((start[0] + grip[0], start[1] + grip[1]))
        self.assertNotEqual(frame, (0, 0, 0))  # the bare root behind it is black
        # Dragged up by its foot as far as it goes: most of it above the screen.
        self.drag(board, foot, 2, [(0, -(start[1] + foot[1]))])
        x, y, _, _ = e.window_geometry(board)
        self.assertLess(y, -(BOARD[1] * 4 // 5))

        e.click(*toolbar_button(L.Hide))
        app_pid = self.app_pid(board)
        badge_size = L.window_size("Badge")
        badge = e.wait_until(lambda: e.find_window(app_pid, badge_size), 5)
        self.assertIsNotNone(badge, "no badge")
        bx, by, _, _ = e.window_geometry(badge)
        width, height = e.screen_size()
        self.assertTrue(0 <= bx <= width - badge_size[0] and 0 <= by <= height - badge_size[1], f"badge at {(bx, by)}")
        self.assertEqual(bx, x)  # still at the board's corner where that is on the screen

        e.click(bx + badge_size[0] // 2, by + badge_size[1] // 2)
        self.assertTrue(e.wait_until(lambda: e.window_geometry(board)[1] == 0, 5), "the board stays off the screen")
        bx0 = e.window_geometry(board)[0]
        self.assertIsNotNone(e.wait_for_pixels(lambda img: img.getpixel((bx0 + grip[0], grip[1])) == frame),
                             "the board is not on the screen")

    def app_pid(self, wid: str) -> int:
        return int(e.xdotool("getwindowpid", wid).strip())


if __name__ == "__main__":
    unittest.main()
