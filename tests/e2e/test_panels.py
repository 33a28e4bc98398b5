"""The control panels on a real display: the entry pad, the toolbar, the clear
confirmation, the badge and the help page, driven with real clicks and read
back from screenshots. Places are those of a 1024 x 768 screen."""
import functools
import os
import stat
import tempfile
import time
import unittest

from PIL import Image

import rr_e2e as e

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

L = e.L
BOARD = L.window_origin("Board", 1024)  # (742, 0)
COLUMN_X = L.kBoardColumnX
TOOLBAR = L.window_origin("Toolbar", 1024)  # (984, 60)
TOOLBAR_TOPS = L.kToolbarButtonTop
PAD = L.window_origin("Pad", 1024)  # (364, 650)
PAD_X = L.kPadAnimalX
CONFIRM = L.window_origin("Confirm", 1024)  # (564, 234)
HELP = L.window_origin("Help", 1024)
BADGE = BOARD
PINK = (255, 128, 128)  # colour mode, a pigeon row
WHITE = (255, 255, 255)


@functools.lru_cache(maxsize=None)
def asset(name: str) -> Image.Image:
    # The pictures are stored as palette PNGs of the generator's GIFs.
    with Image.open(os.path.join(ASSETS, name.replace(".gif", ".png"))) as picture:
        return picture.convert("RGBA")


def mismatches(img: Image.Image, at: tuple[int, int], picture: Image.Image) -> int:
    """Opaque pixels of a picture that the screen does not show at a place."""
    count = 0
    for y in range(picture.height):
        for x in range(picture.width):
            r, g, b, a = picture.getpixel((x, y))
            if a and img.getpixel((at[0] + x, at[1] + y)) != (r, g, b):
                count += 1
    return count


def shows(img, at, picture) -> bool:
    return mismatches(img, at, picture) == 0


def cell_origin(row: int, column: int, board=BOARD) -> tuple[int, int]:
    return board[0] + COLUMN_X[column], board[1] + L.kBoardFirstRowY + L.kBoardRowPitch * (row - 1)


def cell_marked(img, row, column, board=BOARD) -> bool:
    x0, y0 = cell_origin(row, column, board)
    return any(img.getpixel((x0 + x, y0 + y)) != WHITE for y in range(14) for x in range(19))


def cell_centre(img, row, column):
    x0, y0 = cell_origin(row, column)
    return img.getpixel((x0 + 9, y0 + 7))


def toolbar_button(i: int) -> tuple[int, int]:
    return e.middle((0, TOOLBAR_TOPS[i]) + L.kToolbarButtonSize, TOOLBAR)


def plate_lit(img, i: int) -> bool:
    return shows(img, (TOOLBAR[0], TOOLBAR[1] + TOOLBAR_TOPS[i]), asset(f"toolbar/hover{i}.gif"))


def pad_animal(k: int) -> tuple[int, int]:
    return e.middle((PAD_X[k], L.kPadAnimalY) + L.kPadAnimalSize, PAD)


PAD_UNDO = e.middle(L.kPadUndo, PAD)
PAD_SHARK = e.middle(L.kPadShark, PAD)
YES = e.middle(L.kConfirmYes, CONFIRM)
NO = e.middle(L.kConfirmNo, CONFIRM)
LINKS = [None, e.middle(L.kHelpGuide, HELP), e.middle(L.kHelpAbout, HELP)]
HELP_CLOSE = (HELP[0] + 121, HELP[1] + 690)


def settle():
    time.sleep(0.15)


class PanelsOnScreen(e.E2ETestCase):
    def click(self, point, button=1):
        e.click(*point, button=button)
        settle()

    def desktop(self, img):
        return img.getpixel((5, 5))

    def test_pad_entries_undo_and_view_modes(self):
        self.start_app()
        self.click(pad_animal(1))
        self.click(pad_animal(2), button=3)
        # Two quick presses on one animal are two spins.
        e.move(*pad_animal(2))
        e.xdotool("click", "--repeat", "2", "--delay", "60", "1")
        settle()
        self.click(PAD_SHARK, button=2)
        img = e.screenshot()
        self.assertTrue(cell_marked(img, 1, 1))
        for row in (2, 3, 4):
            self.assertTrue(cell_marked(img, row, 2), row)
        self.assertTrue(cell_marked(img, 5, 10))
        self.assertFalse(cell_marked(img, 6, 1))

        self.click(PAD_UNDO)
        img = e.screenshot()
        self.assertFalse(cell_marked(img, 5, 10))
        self.assertTrue(cell_marked(img, 4, 2))

        # Colour mode tints the pigeon rows; icon mode draws ticks; standard ends both.
        self.click(toolbar_button(7))
        self.click(toolbar_button(8))
        img = e.screenshot()
        self.assertEqual(cell_centre(img, 2, 1), PINK)
        self.assertEqual(cell_centre(img, 1, 1 + 2), WHITE)
        self.assertTrue(shows(img, cell_origin(2, 2), asset("board/pc0.gif")))
        self.assertTrue(shows(img, cell_origin(2, 9), asset("board/pc9.gif")))
        self.click(toolbar_button(6))
        img = e.screenshot()
        self.assertEqual(cell_centre(img, 2, 1), WHITE)
        self.assertTrue(shows(img, cell_origin(2, 2), asset("board/pc2.gif")))
        # The next spin fills the row that undo freed.
        self.click(pad_animal(8))
        self.assertTrue(cell_marked(e.screenshot(), 5, 8))

    def test_toolbar_plates_follow_a_flag_within_a_second(self):
        self.start_app()
        self.click(pad_animal(3))
        e.move(*toolbar_button(9))  # a toggle that is off: nothing lit
        settle()
        self.assertFalse(plate_lit(e.screenshot(), 9))
        e.xdotool("click", "1")  # the pointer stays still: only the pad's tick can light it
        pressed = time.monotonic()
        lit = e.wait_until(lambda: plate_lit(e.screenshot(), 9), timeout=2.0, interval=0.02)
        delay = time.monotonic() - pressed
        self.assertTrue(lit)
        # One tick period plus the time a screenshot takes.
        self.assertLess(delay, 1.4, f"plate lit after {delay:.2f} s")
        # The omission mode is drawn at once: the miss count beside the mark.
        self.assertNotEqual(cell_centre(e.screenshot(), 1, 1), WHITE)

        # Hovering an action plate lights it; a grid cell leaves only the states.
        e.move(*toolbar_button(1))
        settle()
        img = e.screenshot()
        self.assertTrue(plate_lit(img, 1))
        e.move(*cell_origin(20, 5))
        settle()
        img = e.screenshot()
        self.assertFalse(plate_lit(img, 1))
        self.assertTrue(plate_lit(img, 9))

    def test_clear_with_no_then_yes(self):
        self.start_app()
        for k in (5, 6):
            self.click(pad_animal(k))
        before = e.screenshot()
        confirm_bg = asset("confirm/background.gif")
        self.assertFalse(shows(before, CONFIRM, confirm_bg))

        self.click(toolbar_button(5))
        self.assertTrue(e.wait_until(lambda: shows(e.screenshot(), CONFIRM, confirm_bg), timeout=2))
        e.move(*NO)
        settle()
        self.assertTrue(shows(e.screenshot(), (CONFIRM[0] + 40, CONFIRM[1] + 33), asset("confirm/hover1.gif")))
        self.click(NO)
        img = e.screenshot()
        self.assertEqual(img.getpixel((CONFIRM[0] + 77, CONFIRM[1] + 80)), self.desktop(img))
        self.assertTrue(cell_marked(img, 1, 5))
        self.assertTrue(cell_marked(img, 2, 6))

        self.click(toolbar_button(5))
        self.assertTrue(e.wait_until(lambda: shows(e.screenshot(), CONFIRM, confirm_bg), timeout=2))
        self.click(YES)
        img = e.screenshot()
        self.assertEqual(img.getpixel((CONFIRM[0] + 77, CONFIRM[1] + 80)), self.desktop(img))
        self.assertFalse(cell_marked(img, 1, 5))
        self.assertFalse(cell_marked(img, 2, 6))
        self.assertFalse(any(cell_marked(img, 1, c) for c in range(1, 12)))
        # Clear has nothing to ask now; the next spin lands in row 1.
        self.click(toolbar_button(5))
        time.sleep(0.3)
        self.assertFalse(shows(e.screenshot(), CONFIRM, confirm_bg))
        self.click(pad_animal(4))
        self.assertTrue(cell_marked(e.screenshot(), 1, 4))

    def test_hide_and_restore_through_the_badge(self):
        self.start_app()
        self.click(pad_animal(7))
        self.click(toolbar_button(3))  # help open too
        self.click(toolbar_button(2))
        badge = asset("badge/background.gif").crop((0, 0, 32, 26))
        img = e.wait_until(lambda: (lambda i: i if shows(i, BADGE, badge) else None)(e.screenshot()), timeout=2)
        self.assertIsNotNone(img, "no badge at the board's corner")
        desk = self.desktop(img)
        self.assertEqual(img.getpixel((BOARD[0] + 100, 300)), desk)  # board and help gone
        self.assertEqual(img.getpixel(pad_animal(1)), desk)
        self.assertEqual(img.getpixel(toolbar_button(5)), desk)

        # The lamp blinks: lit and dark within a few seconds.
        lamp_on = asset("badge/lamp.gif").crop((0, 0, 30, 6))
        seen = set()
        end = time.monotonic() + 3.5
        while time.monotonic() < end and len(seen) < 2:
            seen.add(shows(e.screenshot(), (BADGE[0] + 1, BADGE[1] + 26), lamp_on))
            time.sleep(0.1)
        self.assertEqual(seen, {True, False})

        self.click((BADGE[0] + 16, BADGE[1] + 12), button=3)
        img = e.screenshot()
        self.assertTrue(cell_marked(img, 1, 7))
        self.assertNotEqual(img.getpixel(pad_animal(1)), self.desktop(img))
        self.assertNotEqual(img.getpixel(toolbar_button(5)), self.desktop(img))
        self.assertFalse(shows(img, HELP, asset("help/background.gif").crop((0, 0, 242, 100))))

    def test_badge_sits_at_the_moved_board(self):
        self.start_app()
        # Moved by the window manager, as a drag ends; the badge reads the place when it loads.
        board = [w for w in e.visible_windows() if e.window_geometry(w)[2:] == (242, 749)]
        self.assertEqual(len(board), 1)
        e.xdotool("windowmove", "--sync", board[0], "442", "10")
        settle()
        self.assertEqual(e.window_geometry(board[0])[:2], (442, 10))
        self.click(toolbar_button(2))
        badge = asset("badge/background.gif").crop((0, 0, 32, 26))
        self.assertTrue(e.wait_until(lambda: shows(e.screenshot(), (442, 10), badge), timeout=2))
        self.click((442 + 16, 10 + 16))
        img = e.screenshot()
        self.assertEqual(img.getpixel(cell_origin(1, 1, board=(442, 10))), WHITE)
        self.assertFalse(shows(img, (442, 10), badge))

    def test_help_links_open_the_shipped_pages(self):
        folder = tempfile.mkdtemp()
        log = os.path.join(folder, "opened.txt")
        opener = os.path.join(folder, "xdg-open")
        with open(opener, "w") as f:
            f.write(f'#!/bin/sh\necho "$1" >> {log}\n')
        os.chmod(opener, os.stat(opener).st_mode | stat.S_IXUSR)
        self.start_app({"PATH": folder + ":" + os.environ.get("PATH", "")})
        self.click(toolbar_button(3))
        page = asset("help/background.gif")
        self.assertTrue(e.wait_until(lambda: shows(e.screenshot(), HELP, page.crop((0, 0, 242, 60))), timeout=2))

        e.move(*LINKS[1])
        settle()
        img = e.screenshot()
        self.assertTrue(shows(img, (HELP[0] + 51, HELP[1] + 595), asset("help/link1.gif")))
        e.move(*LINKS[2])
        settle()
        img = e.screenshot()
        self.assertTrue(shows(img, (HELP[0] + 51, HELP[1] + 618), asset("help/link2.gif")))
        self.assertFalse(shows(img, (HELP[0] + 51, HELP[1] + 595), asset("help/link1.gif")))

        self.click(LINKS[1])
        self.click(LINKS[2], button=3)
        def opened():
            if not os.path.exists(log):
                return []
            with open(log, encoding="utf-8") as f:
                return f.read().split()

        lines = e.wait_until(opened, timeout=3)
        self.assertEqual(len(lines), 2, lines)
        self.assertTrue(lines[0].startswith("file://") and lines[0].endswith("/guide.html"), lines)
        self.assertTrue(lines[1].endswith("/about.html"), lines)
        for line in lines:
            with open(line[len("file://"):], encoding="utf-8") as f:
                self.assertIn("</html>", f.read())
        self.assertTrue(shows(e.screenshot(), HELP, page.crop((0, 0, 242, 60))))  # still open

        self.click(HELP_CLOSE)
        img = e.screenshot()
        self.assertFalse(shows(img, HELP, page.crop((0, 0, 242, 60))))
        self.assertEqual(img.getpixel(cell_origin(1, 1)), WHITE)  # the board under it again
        # Shown again without reloading, and hidden by a press anywhere else.
        self.click(toolbar_button(3))
        self.assertTrue(shows(e.screenshot(), HELP, page.crop((0, 0, 242, 60))))
        self.click((HELP[0] + 120, HELP[1] + 300))
        self.assertFalse(shows(e.screenshot(), HELP, page.crop((0, 0, 242, 60))))

    def test_link_without_a_browser_keeps_the_program_answering(self):
        env = {"PATH": "/nonexistent", "BROWSER": "", "DEFAULT_BROWSER": ""}
        app = self.start_app(env)
        self.click(toolbar_button(3))
        self.click(LINKS[1])
        time.sleep(0.5)
        self.assertIsNone(app.proc.poll())
        self.click(HELP_CLOSE)
        self.click(pad_animal(6))
        self.assertTrue(cell_marked(e.screenshot(), 1, 6))

    def test_close_ends_the_process(self):
        app = self.start_app()
        self.click(pad_animal(1))
        self.click(toolbar_button(3))
        self.click(toolbar_button(2))
        self.click((BADGE[0] + 5, BADGE[1] + 5))
        self.click(toolbar_button(1), button=2)
        try:
            code = app.proc.wait(5)
        except Exception:
            self.fail("the program still runs 5 s after close")
        self.assertEqual(code, 0)
        self.assertEqual(e.visible_windows(), [])


if __name__ == "__main__":
    unittest.main()
