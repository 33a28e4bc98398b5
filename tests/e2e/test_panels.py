"""The control panels on a real display: the entry pad, the toolbar, the clear
confirmation, the badge and the help page, driven with real clicks and read
back from screenshots. Places are those of a 1024 x 768 screen. Every check
polls the screen for the expected state with a generous deadline: the machine
may be busy, and no check depends on how long anything takes."""
import functools
import os
import stat
import tempfile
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
LAMP_AT = (BADGE[0] + L.kBadgeLamp[0], BADGE[1] + L.kBadgeLamp[1])
PINK = (255, 128, 128)  # colour mode, a pigeon row
WHITE = (255, 255, 255)


def top_of(picture: Image.Image, rows: int) -> Image.Image:
    """The picture's first rows, its whole width."""
    return picture.crop((0, 0, picture.width, rows))


def badge_above_lamp() -> Image.Image:
    return top_of(asset("badge/background.gif"), L.kBadgeLamp[1])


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
    width, height = L.kBoardCellSize
    return any(img.getpixel((x0 + x, y0 + y)) != WHITE for y in range(height) for x in range(width))


def cell_centre(img, row, column):
    return img.getpixel(e.middle((0, 0) + L.kBoardCellSize, cell_origin(row, column)))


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
HELP_CLOSE = e.middle(L.kHelpClose, HELP)
# Bare page: no link or button under its middle, so a press there is a press on the page.
HELP_PAGE = e.middle((0, 0) + L.window_size("Help"), HELP)
# The badge above its lamp: a press anywhere on it restores.
BADGE_FACE = (0, 0, L.window_size("Badge")[0], L.kBadgeLamp[1])
DEADLINE = 10.0  # s; a check that holds is seen at once, so only a failing run waits this long


class PanelsOnScreen(e.E2ETestCase):
    def click(self, point, button=1):
        # Clicks reach the program in order; each check below waits for its own state.
        e.click(*point, button=button)

    def desktop(self, img):
        return img.getpixel((5, 5))

    def until(self, predicate, message: str):
        """The first screenshot on which predicate holds; fails at the deadline."""
        img = e.wait_for_pixels(predicate, DEADLINE)
        self.assertIsNotNone(img, message)
        return img

    def test_pad_entries_undo_and_view_modes(self):
        self.start_app()
        self.click(pad_animal(1))
        self.click(pad_animal(2), button=3)
        # Two quick presses on one animal are two spins.
        e.move(*pad_animal(2))
        e.xdotool("click", "--repeat", "2", "--delay", "60", "1")
        self.click(PAD_SHARK, button=2)
        self.until(lambda img: cell_marked(img, 1, 1) and all(cell_marked(img, row, 2) for row in (2, 3, 4))
                   and cell_marked(img, 5, 10), "five spins, the double click two of them")
        self.assertFalse(cell_marked(e.screenshot(), 6, 1), "a sixth spin")

        self.click(PAD_UNDO)
        img = self.until(lambda img: not cell_marked(img, 5, 10), "undo left the shark")
        self.assertTrue(cell_marked(img, 4, 2))

        # Colour mode tints the pigeon rows; icon mode draws ticks; standard ends both.
        self.click(toolbar_button(7))
        self.click(toolbar_button(8))
        img = self.until(lambda img: cell_centre(img, 2, 1) == PINK and shows(img, cell_origin(2, 2),
                                                                            asset("board/pc0.gif")),
                         "colour and icon modes")
        self.assertEqual(cell_centre(img, 1, 1 + 2), WHITE)
        self.assertTrue(shows(img, cell_origin(2, 9), asset("board/pc9.gif")))
        self.click(toolbar_button(6))
        self.until(lambda img: cell_centre(img, 2, 1) == WHITE and shows(img, cell_origin(2, 2),
                                                                         asset("board/pc2.gif")),
                   "standard mode")
        # The next spin fills the row that undo freed.
        self.click(pad_animal(8))
        self.until(lambda img: cell_marked(img, 5, 8), "the spin after the undo")

    def test_pad_marker_blinks_over_the_ground(self):
        self.start_app()
        x, y, w, h = L.kPadMarker
        at = (PAD[0] + x, PAD[1] + y)
        lit = asset("pad/marker.gif").crop((0, 0, w, h))
        dark = asset("pad/background.gif").crop((x, y, x + w, y + h))
        self.assertNotEqual(list(lit.getdata()), list(dark.getdata()))
        # Each phase seen whole, twice over: it keeps blinking and every
        # repaint of its rectangle is complete.
        for _ in range(2):
            self.until(lambda img: shows(img, at, lit), "the marker never lit")
            self.until(lambda img: shows(img, at, dark), "the marker never went dark")

    def test_toolbar_plates_follow_a_flag_with_the_pointer_still(self):
        self.start_app()
        self.click(pad_animal(3))
        e.move(*toolbar_button(9))  # a toggle that is off: nothing lit
        self.until(lambda img: cell_marked(img, 1, 3), "the spin")
        self.assertFalse(plate_lit(e.screenshot(), 9))
        # The pointer stays still: no hover can light the plate, only the pad's
        # tick (its period is held by the pad's unit test, not by a clock here).
        e.xdotool("click", "1")
        # The omission mode is drawn: the miss count beside the mark.
        self.until(lambda img: cell_centre(img, 1, 1) != WHITE, "the omission mode")
        self.until(lambda img: plate_lit(img, 9), "the state plate never lit with the pointer still")

        # Hovering an action plate lights it; a grid cell leaves only the states.
        e.move(*toolbar_button(1))
        self.until(lambda img: plate_lit(img, 1), "the hovered plate")
        e.move(*cell_origin(20, 5))
        self.until(lambda img: not plate_lit(img, 1), "the hover left the plate")
        self.assertTrue(plate_lit(e.screenshot(), 9))

    def test_clear_with_no_then_yes(self):
        self.start_app()
        for k in (5, 6):
            self.click(pad_animal(k))
        before = self.until(lambda img: cell_marked(img, 1, 5) and cell_marked(img, 2, 6), "two spins")
        confirm_bg = asset("confirm/background.gif")
        self.assertFalse(shows(before, CONFIRM, confirm_bg))

        def confirm_gone(img):
            return img.getpixel(e.middle((0, 0) + L.window_size("Confirm"), CONFIRM)) == self.desktop(img)

        self.click(toolbar_button(5))
        self.until(lambda img: shows(img, CONFIRM, confirm_bg), "the confirmation")
        e.move(*NO)
        no_plate = (CONFIRM[0] + L.kConfirmNo[0], CONFIRM[1] + L.kConfirmNo[1])
        self.until(lambda img: shows(img, no_plate, asset("confirm/hover1.gif")), "the hovered 否")
        self.click(NO)
        img = self.until(confirm_gone, "否 left the confirmation open")
        self.assertTrue(cell_marked(img, 1, 5))
        self.assertTrue(cell_marked(img, 2, 6))

        self.click(toolbar_button(5))
        self.until(lambda img: shows(img, CONFIRM, confirm_bg), "the confirmation again")
        self.click(YES)
        img = self.until(lambda img: confirm_gone(img) and not cell_marked(img, 1, 5), "是 did not clear")
        self.assertFalse(cell_marked(img, 2, 6))
        self.assertFalse(any(cell_marked(img, 1, c) for c in range(1, 12)))
        # Clear has nothing to ask now; the next spin lands in row 1. The spin is
        # handled after the press on clear, so once it shows, no confirmation came.
        self.click(toolbar_button(5))
        self.click(pad_animal(4))
        img = self.until(lambda img: cell_marked(img, 1, 4), "the spin after the clear")
        self.assertFalse(shows(img, CONFIRM, confirm_bg))

    def test_hide_and_restore_through_the_badge(self):
        self.start_app()
        self.click(pad_animal(7))
        self.click(toolbar_button(3))  # help open too
        self.until(lambda img: shows(img, HELP, top_of(asset("help/background.gif"), 100)), "help")
        self.click(toolbar_button(2))
        badge = badge_above_lamp()
        img = self.until(lambda img: shows(img, BADGE, badge), "no badge at the board's corner")
        desk = self.desktop(img)
        self.assertEqual(img.getpixel(e.middle((0, 0) + L.window_size("Board"), BOARD)), desk)  # board and help gone
        self.assertEqual(img.getpixel(pad_animal(1)), desk)
        self.assertEqual(img.getpixel(toolbar_button(5)), desk)

        # The lamp blinks: seen lit and seen dark.
        lamp = asset("badge/lamp.gif")
        lamp_on = lamp.crop((0, 0, L.kBadgeLamp[2], lamp.height))
        self.until(lambda img: shows(img, LAMP_AT, lamp_on), "the lamp never lit")
        self.until(lambda img: not shows(img, LAMP_AT, lamp_on), "the lamp never went dark")

        self.click(e.middle(BADGE_FACE, BADGE), button=3)
        img = self.until(lambda img: cell_marked(img, 1, 7) and img.getpixel(pad_animal(1)) != self.desktop(img)
                         and img.getpixel(toolbar_button(5)) != self.desktop(img), "the recorder came back")
        self.assertFalse(shows(img, HELP, top_of(asset("help/background.gif"), 100)))

    def test_badge_sits_at_the_moved_board(self):
        self.start_app()
        # Moved by the window manager, as a drag ends; the badge reads the place when it loads.
        board = [w for w in e.visible_windows() if e.window_geometry(w)[2:] == L.window_size("Board")]
        self.assertEqual(len(board), 1)
        e.xdotool("windowmove", "--sync", board[0], "442", "10")
        self.assertEqual(e.wait_position(board[0], (442, 10), timeout=DEADLINE), (442, 10))
        self.click(toolbar_button(2))
        badge = badge_above_lamp()
        self.until(lambda img: shows(img, (442, 10), badge), "no badge at the moved board")
        self.click(e.middle(BADGE_FACE, (442, 10)))
        self.until(lambda img: not shows(img, (442, 10), badge), "the badge stays")
        self.until(lambda img: img.getpixel(cell_origin(1, 1, board=(442, 10))) == WHITE, "the board is not back")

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
        top = top_of(page, 60)
        self.until(lambda img: shows(img, HELP, top), "help")

        link1 = ((HELP[0] + L.kHelpGuide[0], HELP[1] + L.kHelpGuide[1]), asset("help/link1.gif"))
        link2 = ((HELP[0] + L.kHelpAbout[0], HELP[1] + L.kHelpAbout[1]), asset("help/link2.gif"))
        e.move(*LINKS[1])
        self.until(lambda img: shows(img, *link1), "the first link is not lit")
        e.move(*LINKS[2])
        self.until(lambda img: shows(img, *link2) and not shows(img, *link1), "the second link alone is not lit")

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
        self.assertTrue(shows(e.screenshot(), HELP, top))  # still open

        self.click(HELP_CLOSE)
        # The board under it again.
        self.until(lambda img: not shows(img, HELP, top) and img.getpixel(cell_origin(1, 1)) == WHITE, "help stays")
        # Shown again without reloading, and hidden by a press anywhere else.
        self.click(toolbar_button(3))
        self.until(lambda img: shows(img, HELP, top), "help again")
        self.click(HELP_PAGE)
        self.until(lambda img: not shows(img, HELP, top), "a press did not hide help")

    def test_link_without_a_browser_keeps_the_program_answering(self):
        env = {"PATH": "/nonexistent", "BROWSER": "", "DEFAULT_BROWSER": ""}
        app = self.start_app(env)
        self.click(toolbar_button(3))
        self.until(lambda img: shows(img, HELP, top_of(asset("help/background.gif"), 60)), "help")
        self.click(LINKS[1])
        # Answers after the link: closes help and takes a spin, handled in that order.
        self.click(HELP_CLOSE)
        self.click(pad_animal(6))
        self.until(lambda img: cell_marked(img, 1, 6), "no spin after the link")
        self.assertIsNone(app.proc.poll())

    def test_close_ends_the_process(self):
        app = self.start_app()
        self.click(pad_animal(1))
        self.click(toolbar_button(3))
        self.click(toolbar_button(2))
        badge = badge_above_lamp()
        self.until(lambda img: shows(img, BADGE, badge), "no badge")
        self.click(e.middle(BADGE_FACE, BADGE))
        self.until(lambda img: img.getpixel(toolbar_button(5)) != self.desktop(img), "the toolbar is not back")
        self.click(toolbar_button(1), button=2)
        try:
            code = app.proc.wait(DEADLINE)
        except Exception:
            self.fail(f"the program still runs {DEADLINE} s after close")
        self.assertEqual(code, 0)
        self.assertEqual(e.visible_windows(), [])


if __name__ == "__main__":
    unittest.main()
