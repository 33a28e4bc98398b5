"""The entry pad on a screen shorter than the layout (registered for 800 x 600
and 640 x 480, and run at 1024 x 768 where nothing moves): it comes up just far
enough to be whole, and every one of its buttons can be pressed."""
import unittest

import rr_e2e as e

L = e.L
WHITE = (255, 255, 255)
PAD_SIZE = (374, 67)


def fit(corner: int, length: int, screen: int) -> int:
    """Just far enough in to be whole (the top or left edge where it cannot be)."""
    return 0 if length >= screen else min(max(corner, 0), screen - length)


def marked_columns(img, board_left: int, row: int) -> list[int]:
    marked = []
    for c in range(1, 12):
        x, y, w, h = L.cell_rect(row, c)
        cell = img.crop((board_left + x, y, board_left + x + w, y + h))
        if sum(1 for p in cell.getdata() if p != WHITE) > w * h // 2:
            marked.append(c)
    return marked


class SmallScreens(e.E2ETestCase):
    def test_every_pad_button_can_be_pressed(self):
        app = self.start_app()
        width, height = e.screen_size()
        board_left = L.window_origin("Board", width)[0]
        pad = e.wait_until(lambda: e.find_window(app.proc.pid, PAD_SIZE), 10)
        self.assertIsNotNone(pad, "no pad")
        place = e.settled_position(pad)
        layout = L.window_origin("Pad", width)
        self.assertEqual(place, (fit(layout[0], PAD_SIZE[0], width), fit(layout[1], PAD_SIZE[1], height)))
        self.assertTrue(place[1] + PAD_SIZE[1] <= height and place[0] >= 0, f"pad at {place} is cut")

        presses = [(k, e.middle(L.pad_rect(k)), [k, 9 if k <= 4 else 11]) for k in range(1, 9)]
        presses.append((10, e.middle(L.pad_rect(L.PadShark)), [10]))
        for row, (kind, (dx, dy), columns) in enumerate(presses, start=1):
            with self.subTest(kind=kind):
                e.click(place[0] + dx, place[1] + dy, button=1 + row % 3)
                img = e.wait_for_pixels(lambda i, r=row: marked_columns(i, board_left, r) != [])
                self.assertIsNotNone(img, f"pressing {kind} marks nothing in row {row}")
                self.assertEqual(marked_columns(img, board_left, row), columns)

        e.click(*e.middle(L.pad_rect(L.PadUndo), place))
        self.assertIsNotNone(e.wait_for_pixels(lambda i: marked_columns(i, board_left, len(presses)) == []),
                             "undo took nothing back")
        self.assertEqual(marked_columns(e.screenshot(), board_left, len(presses) - 1), [8, 11])


if __name__ == "__main__":
    unittest.main()
