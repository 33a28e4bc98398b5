"""The board on a real display: place, shape, and outcomes entered on the pad."""
import unittest

import rr_e2e as e

L = e.L
WHITE = (255, 255, 255)
COLUMN_X = L.kBoardColumnX
ANIMAL_X = L.kPadAnimalX


def board_left() -> int:
    w, _ = e.screen_size()
    return L.window_origin("Board", w)[0]


def pad_origin() -> tuple[int, int]:
    w, _ = e.screen_size()
    return L.window_origin("Pad", w)


def cell_centre(row: int, column: int, left: int | None = None, top: int = 0) -> tuple[int, int]:
    left = board_left() if left is None else left
    rect = (COLUMN_X[column], L.kBoardFirstRowY + L.kBoardRowPitch * (row - 1)) + L.kBoardCellSize
    return e.middle(rect, (left, top))


def press_animal(kind: int) -> None:
    if kind == 10:
        e.click(*e.middle(L.kPadShark, pad_origin()))
    else:
        e.click(*e.middle((ANIMAL_X[kind], L.kPadAnimalY) + L.kPadAnimalSize, pad_origin()))


def press_undo() -> None:
    e.click(*e.middle(L.kPadUndo, pad_origin()))


def marked_columns(img, row: int, left: int | None = None, top: int = 0) -> list[int]:
    """Columns whose cell in this row carries a picture: mostly not white."""
    marked = []
    for c in range(1, 12):
        x, y = cell_centre(row, c, left, top)
        cw, ch = L.kBoardCellSize
        cell = img.crop((x - cw // 2, y - ch // 2, x - cw // 2 + cw, y - ch // 2 + ch))
        if sum(1 for p in cell.getdata() if p != WHITE) > cw * ch // 2:
            marked.append(c)
    return marked


def board_window(pid: int) -> str:
    for wid in e.xdotool("search", "--onlyvisible", "--pid", str(pid)).split():
        if e.window_geometry(wid)[2:] == L.window_size("Board"):
            return wid
    raise AssertionError("no board window")


class BoardOnScreen(e.E2ETestCase):
    def test_board_sits_at_the_right_edge_and_lets_clicks_through_its_corners(self):
        self.start_app()
        img = e.screenshot()
        left = board_left()
        _, height = L.window_size("Board")
        # A grid cell is white, the rim left of it is dark.
        self.assertEqual(img.getpixel(cell_centre(1, 1)), WHITE)
        rim_y = height * 2 // 5
        self.assertNotEqual(img.getpixel((left + 1, rim_y)), img.getpixel((left - 5, rim_y)))
        # The rounded corner and the strip under the panel (left of the footer) show the desktop.
        desktop = img.getpixel((left - 20, 5))
        self.assertEqual(img.getpixel((left, 0)), desktop)
        under_x, under_y = e.board_under_panel()
        self.assertEqual(img.getpixel((left + under_x, under_y)), desktop)


    def test_pad_presses_mark_the_board(self):
        self.start_app()
        steps = [  # (what is pressed, row, columns marked in that row)
            (3, 1, [3, 9]),
            (5, 2, [5, 11]),
            (10, 3, [10]),
            (8, 4, [8, 11]),
        ]
        for kind, row, columns in steps:
            press_animal(kind)
            img = e.wait_until(lambda: (lambda i: i if marked_columns(i, row) else None)(e.screenshot()))
            self.assertIsNotNone(img, f"row {row} stays empty after pressing {kind}")
            self.assertEqual(marked_columns(img, row), columns)
        img = e.screenshot()
        self.assertEqual(marked_columns(img, 1), [3, 9])
        self.assertEqual(marked_columns(img, 5), [])
        # The footer counts: column 11 holds two beasts; its label is no longer white.
        left = board_left()
        footer = [img.getpixel((left + COLUMN_X[11] + x, L.kBoardFooterY + y)) for x in range(L.kBoardCellSize[0]) for y in range(L.kBoardCellSize[1])]
        self.assertTrue(any(p != WHITE for p in footer))

        press_undo()
        self.assertTrue(e.wait_until(lambda: marked_columns(e.screenshot(), 4) == []))
        self.assertEqual(marked_columns(e.screenshot(), 3), [10])

    def test_board_drags_by_its_rim_only_while_a_button_is_held(self):
        app = self.start_app()
        wid = board_window(app.proc.pid)
        home = e.window_geometry(wid)[:2]
        self.assertEqual(home, (board_left(), 0))

        # Hovering the rim without a button leaves the board where it is.
        rim = (home[0] + 1, L.window_size("Board")[1] * 2 // 5)
        for dx, dy in [(0, 0), (0, 20), (-43, 30), (-143, 100)]:
            e.move(rim[0] + dx, rim[1] + dy)
        self.assertEqual(e.window_geometry(wid)[:2], home)

        # A move past the drag distance with the button held picks the board up by
        # the pressed point; it then follows the pointer, measured from the press.
        e.move(*rim)
        e.xdotool("mousedown", "1")
        path = [(-5, 3), (-23, 10), (-43, 20)]
        for dx, dy in path:
            e.move(rim[0] + dx, rim[1] + dy)
        e.xdotool("mouseup", "1")
        expected = path[-1]
        moved = e.wait_until(lambda: (lambda p: p if p != home else None)(e.window_geometry(wid)[:2]))
        self.assertIsNotNone(moved, "the board did not move")
        dx, dy = moved[0] - home[0], moved[1] - home[1]
        self.assertTrue(abs(dx - expected[0]) <= 1 and abs(dy - expected[1]) <= 1, f"moved by {dx},{dy}")

        # It does not stick to the pointer after the release.
        e.move(500, 500)
        e.move(520, 450)
        self.assertEqual(e.window_geometry(wid)[:2], moved)
        img = e.wait_until(lambda: (lambda i: i if i.getpixel(cell_centre(1, 1, moved[0], moved[1])) == WHITE
                                    else None)(e.screenshot()))
        self.assertIsNotNone(img, "the grid is not drawn at the new place")


if __name__ == "__main__":
    unittest.main()
