"""The simulator on a real display: started from the toolbar, it puts a spin on
the board 1.1 s after the first start and then one every 1.7 s; its exit
button closes it and the spins stop."""
import time
import unittest

import rr_e2e as e

L = e.L
CELL_X = {c: L.kBoardColumnX[c] for c in (9, 10, 11)}  # birds group, shark, beasts group


def row_marked(img, board_left: int, row: int) -> bool:
    """Every spin marks exactly one of the group and shark columns of its row."""
    y = L.kBoardFirstRowY + L.kBoardRowPitch * (row - 1)
    for x in CELL_X.values():
        coloured = sum(
            1
            for dx in range(L.kBoardCellSize[0])
            for dy in range(L.kBoardCellSize[1])
            if img.getpixel((board_left + x + dx, y + dy)) != (255, 255, 255)
        )
        if coloured > 20:
            return True
    return False


def marked_rows(img, board_left: int) -> list[int]:
    return [r for r in range(1, 47) if row_marked(img, board_left, r)]


class SimulatorOnScreen(e.E2ETestCase):
    def test_four_spins_in_six_seconds_then_exit_stops_it(self):
        self.start_app()
        w, _ = e.screen_size()
        board_left = w - 300 + 18
        toolbar_left = board_left + 242
        sim_left, sim_top = w - 300 - 190, 500
        self.assertEqual(marked_rows(e.screenshot(), board_left), [])

        e.move(toolbar_left + 16, 60 + 393 + 11)
        start = time.monotonic()
        e.xdotool("click", "1")
        expected = [1.1 + 1.7 * n for n in range(4)]  # seconds after the press
        tolerance = 0.5  # timer jitter and a busy machine; a wrong pace is off by far more
        shots = []
        while True:
            before = time.monotonic() - start
            img = e.screenshot()
            after = time.monotonic() - start
            rows = marked_rows(img, board_left)
            shots.append((before, after, rows))
            # Rows fill from the top without gaps.
            self.assertEqual(rows, list(range(1, len(rows) + 1)), f"at {before:.2f}-{after:.2f} s")
            if len(rows) >= 4 or after > 9:
                break
        last = img

        for before, after, rows in shots:
            due = sum(1 for t in expected if t < before - tolerance)
            not_yet = sum(1 for t in expected if t <= after + tolerance)
            self.assertGreaterEqual(len(rows), due, f"too few spins at {before:.2f}-{after:.2f} s: {shots}")
            self.assertLessEqual(len(rows), not_yet, f"too many spins at {before:.2f}-{after:.2f} s: {shots}")
        self.assertEqual(len(shots[-1][2]), 4, shots)

        # The window sits left of the board with its indicator area and exit button.
        desktop = last.getpixel((sim_left - 30, sim_top + 60))
        self.assertNotEqual(last.getpixel((sim_left + 90, sim_top + 60)), desktop)

        # The exit button closes the window, and no spin comes after that.
        e.click(sim_left + 71 + 19, sim_top + 81 + 9)
        e.move(10, 10)
        closed = e.wait_until(
            lambda: e.screenshot().getpixel((sim_left + 90, sim_top + 60)) == desktop, timeout=3.0
        )
        self.assertTrue(closed, "the simulator window stayed on screen")
        spins = len(marked_rows(e.screenshot(), board_left))
        self.assertIn(spins, (4, 5))  # the fifth is due 7.9 s after the start
        time.sleep(2.0)
        self.assertEqual(len(marked_rows(e.screenshot(), board_left)), spins)


if __name__ == "__main__":
    unittest.main()
