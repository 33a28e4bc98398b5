"""Screens shorter than the layout (registered for 800 x 600, 640 x 480 and
1024 x 768 at Qt's scale 2, and run at 1024 x 768 where nothing changes): every
window is drawn smaller by one factor, so the whole board, every pad and
toolbar button and the statistics window are on the screen and answer where
they are drawn. Places come from tools/layout.py at that factor; X pixels are
Qt's times QT_SCALE_FACTOR."""
import time
import unittest

import rr_e2e as e

L = e.L
WHITE = (255, 255, 255)


class Screen:
    """Where things are on this screen, in X pixels."""

    def __init__(self):
        self.width, self.height = e.logical_screen()
        self.scale = e.layout_scale()

    def origin(self, window: str) -> tuple[int, int]:
        return L.window_origin(window, self.width, self.scale)

    def size(self, window: str) -> tuple[int, int]:
        w, h = L.window_size(window)
        return e.to_screen(L.scaled(w, self.scale)), e.to_screen(L.scaled(h, self.scale))

    def rect(self, rect, origin: tuple[int, int]) -> tuple[int, int, int, int]:
        """A rectangle of a window (layout pixels) on the screen: (x, y, w, h)."""
        x, y, w, h = L.scaled_rect(rect, self.scale)
        return (e.to_screen(origin[0] + x), e.to_screen(origin[1] + y), e.to_screen(w), e.to_screen(h))

    def inside(self, rect, margin: int = 0) -> tuple[int, int, int, int]:
        x, y, w, h = rect
        return x + margin, y + margin, w - 2 * margin, h - 2 * margin

    def on_screen(self, rect) -> bool:
        x, y, w, h = rect
        sw, sh = e.screen_size()
        return x >= 0 and y >= 0 and x + w <= sw and y + h <= sh


def marked_columns(img, screen: Screen, row: int) -> list[int]:
    """Columns of a board row whose cell is mostly not white."""
    marked = []
    for c in range(1, 12):
        x, y, w, h = screen.inside(screen.rect(L.cell_rect(row, c), screen.origin("Board")), 1)
        cell = img.crop((x, y, x + w, y + h))
        if sum(1 for p in cell.getdata() if p != WHITE) > w * h // 2:
            marked.append(c)
    return marked


class SmallScreens(e.E2ETestCase):
    def setUp(self):
        self.app = self.start_app()
        self.screen = Screen()

    def window(self, name: str) -> str:
        wid = e.wait_until(lambda: e.find_window(self.app.proc.pid, self.screen.size(name)), 10)
        self.assertIsNotNone(wid, f"no {name} window of {self.screen.size(name)} at scale {self.screen.scale:.3f}")
        return wid

    def test_board_pad_and_toolbar_are_whole_and_in_place(self):
        s = self.screen
        for name in ("Board", "Pad", "Toolbar"):
            with self.subTest(window=name):
                wid = self.window(name)
                x, y = e.settled_position(wid)
                self.assertEqual((x, y), tuple(e.to_screen(v) for v in s.origin(name)))
                self.assertTrue(s.on_screen((x, y) + s.size(name)), f"{name} at {(x, y)} is cut")
        # Every row of the board and the footer are painted on the screen; the
        # key colour nowhere.
        img = e.screenshot()
        self.assertNotIn((255, 0, 255), set(img.getdata()), "the colour key shows")
        board = s.origin("Board")
        for row in (1, 23, 46):
            for column in (1, 11):
                rect = s.rect(L.cell_rect(row, column), board)
                self.assertTrue(s.on_screen(rect))
                self.assertEqual(img.getpixel(e.middle(rect)), WHITE, f"cell {row},{column}")
        for column in (1, 11):
            self.assertEqual(img.getpixel(e.middle(s.rect(L.footer_rect(column), board))), WHITE)

    def test_every_toolbar_button_lights_where_it_is_drawn(self):
        s = self.screen
        self.window("Toolbar")
        toolbar = s.origin("Toolbar")
        # The state plates light while their state is on; the others under the pointer.
        states = (L.Simulate, L.Standard, L.Colour, L.Icon, L.Omission)
        for button in range(L.Close, L.Pick + 1):
            with self.subTest(button=button):
                rect = s.rect(L.toolbar_rect(button), toolbar)
                self.assertTrue(s.on_screen(rect), f"button {button} at {rect} is off the screen")
                x, y, w, h = rect
                box = (x, y, x + w, y + h)
                e.move(x - e.to_screen(8), y + h // 2)  # off the toolbar, left of it
                dark = e.screenshot().crop(box).tobytes()
                if button in states:
                    e.click(*e.middle(rect))
                else:
                    e.move(*e.middle(rect))
                lit = e.wait_for_pixels(lambda i: i.crop(box).tobytes() != dark)
                self.assertIsNotNone(lit, f"button {button} does not light where it is drawn")
                if button in states:  # off again
                    e.click(*e.middle(rect))
                    self.assertIsNotNone(e.wait_for_pixels(lambda i: i.crop(box).tobytes() == dark),
                                         f"button {button} stays lit")

    def test_every_pad_button_can_be_pressed(self):
        s = self.screen
        pad = s.origin("Pad")
        self.assertEqual(e.settled_position(self.window("Pad")), tuple(e.to_screen(v) for v in pad))
        presses = [(k, L.pad_rect(k), [k, 9 if k <= 4 else 11]) for k in range(1, 9)]
        presses.append((10, L.pad_rect(L.PadShark), [10]))
        for row, (kind, rect, columns) in enumerate(presses, start=1):
            with self.subTest(kind=kind):
                on_screen = s.rect(rect, pad)
                self.assertTrue(s.on_screen(on_screen))
                e.click(*e.middle(on_screen), button=1 + row % 3)
                img = e.wait_for_pixels(lambda i, r=row: marked_columns(i, s, r) != [])
                self.assertIsNotNone(img, f"pressing {kind} marks nothing in row {row}")
                self.assertEqual(marked_columns(img, s, row), columns)

        e.click(*e.middle(s.rect(L.pad_rect(L.PadUndo), pad)))
        self.assertIsNotNone(e.wait_for_pixels(lambda i: marked_columns(i, s, len(presses)) == []),
                             "undo took nothing back")
        self.assertEqual(marked_columns(e.screenshot(), s, len(presses) - 1), [8, 11])

    def test_statistics_window_is_whole_moves_and_closes(self):
        s = self.screen
        board = s.origin("Board")
        footer = e.middle(s.rect(L.footer_rect(5), board))
        size = s.size("Statistics")

        def stats():
            return e.find_window(self.app.proc.pid, size)

        e.click(*footer)
        wid = e.wait_until(stats, 10)
        self.assertIsNotNone(wid, "the footer opens the statistics")
        place = e.settled_position(wid)
        self.assertEqual(place, tuple(e.to_screen(v) for v in s.origin("Statistics")))
        self.assertTrue(s.on_screen(place + size), f"statistics at {place} is cut")

        # A press on its bare surface (the title bar) keeps it open.
        tx, ty, tw, th = s.rect(L.kStatisticsTitle, s.origin("Statistics"))
        grip = (tx + e.to_screen(6), ty + th // 2)
        e.click(*grip)
        time.sleep(0.5)  # to see that it does NOT close
        self.assertIsNotNone(stats(), "a press on the statistics window closed it")

        # A drag from there moves it (sideways: it opens there again, clear of the pad).
        step = e.to_screen(40)
        e.move(*grip)
        e.xdotool("mousedown", "1")
        for i in range(1, 6):
            e.move(grip[0] + step * i // 5, grip[1])
        e.xdotool("mouseup", "1")
        moved = e.wait_position(wid, (place[0] + step, place[1]), tolerance=2)
        self.assertLessEqual(abs(moved[0] - place[0] - step), 2, f"not moved: {moved}")
        self.assertEqual(moved[1], place[1])
        self.assertIsNotNone(stats(), "the drag closed it")

        # Its own close plate closes it.
        e.click(*e.middle(s.rect(L.kStatisticsClose, (0, 0)), moved))
        self.assertTrue(e.wait_until(lambda: stats() is None), "the close plate left it open")

        # Opened again, a press on another window closes it, and that press does its own work.
        e.click(*footer)
        self.assertIsNotNone(e.wait_until(stats, 10), "the footer opens it again")
        pad = s.origin("Pad")
        e.click(*e.middle(s.rect(L.pad_rect(3), pad)))
        self.assertTrue(e.wait_until(lambda: stats() is None), "a press on the pad left it open")
        self.assertIsNotNone(e.wait_for_pixels(lambda i: marked_columns(i, s, 1) == [3, 9]),
                             "the press on the pad entered no peacock")


if __name__ == "__main__":
    unittest.main()
