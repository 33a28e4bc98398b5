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
        if coloured > 20:  # more than stray anti-aliasing
            return True
    return False


def marked_rows(img, board_left: int) -> list[int]:
    return [r for r in range(1, 47) if row_marked(img, board_left, r)]


class SimulatorOnScreen(e.E2ETestCase):
    def test_spins_fill_rows_in_order_then_exit_stops_them(self):
        self.start_app()
        w, _ = e.screen_size()
        board_left = L.window_origin("Board", w)[0]
        sim_left, sim_top = L.window_origin("Simulator", w)
        sim_w, sim_h = L.window_size("Simulator")
        inside = (sim_left + sim_w // 2, sim_top + sim_h // 2)  # the indicator area
        beside = (sim_left - 30, sim_top + sim_h // 2)  # the desktop left of it
        self.assertEqual(marked_rows(e.screenshot(), board_left), [])

        # The pace (a spin on the 11th tick of 100 ms, then every 17th) is held by
        # the simulator's unit tests; here the spins come, one row after another.
        e.click(*e.middle(L.toolbar_rect(L.Simulate), L.window_origin("Toolbar", w)))
        shots = []

        def four_rows():
            img = e.screenshot()
            rows = marked_rows(img, board_left)
            shots.append(rows)
            # Rows fill from the top without gaps.
            self.assertEqual(rows, list(range(1, len(rows) + 1)), shots)
            return img if len(rows) >= 4 else None

        last = e.wait_until(four_rows, timeout=30, interval=0.1)
        self.assertIsNotNone(last, f"four spins never came: {shots}")

        # The window sits left of the board with its indicator area and exit button.
        desktop = last.getpixel(beside)
        self.assertNotEqual(last.getpixel(inside), desktop)

        # The exit button closes the window, and no spin comes after that.
        e.click(*e.middle(L.kSimulatorExit, (sim_left, sim_top)))
        e.move(10, 10)
        closed = e.wait_until(lambda: e.screenshot().getpixel(inside) == desktop, timeout=10.0)
        self.assertTrue(closed, "the simulator window stayed on screen")
        spins = len(marked_rows(e.screenshot(), board_left))
        self.assertGreaterEqual(spins, 4)
        time.sleep(2.0)  # more than one spin's period: none comes after the exit
        self.assertEqual(len(marked_rows(e.screenshot(), board_left)), spins)


if __name__ == "__main__":
    unittest.main()
