"""The statistics window on a real display: opened and closed from the board's
footer, closed by its own plate (not by a press on itself), moved by a drag from itself; keys entered
on a clicked board."""
import os
import time
import unittest

import rr_e2e as e

L = e.L
FOOTER_Y = L.kBoardFooterY + L.kBoardCellSize[1] // 2
_STATS = L.window_origin("Statistics", 1024)  # (0, 4)
# The window's title strip, left of the title text.
_TX, _TY, _TW, _TH = L.kStatisticsTitle
STATS_PROBE = e.middle((_TX, _TY, _TW // 2, _TH), _STATS)  # its left half; the title is centred
# The period's table: from its scope bar down to the run's table, its name column and every statistic.
TABLE = (L.kStatisticsTableLeft, L.kStatisticsTableTop[0], L.kStatisticsNameWidth + sum(L.kStatisticsColumnWidths),
         L.kStatisticsTableTop[1] - L.kStatisticsTableTop[0])


class StatisticsOnScreen(e.E2ETestCase):
    def setUp(self):
        self.app = self.start_app()
        w, _ = e.screen_size()
        self.left = L.window_origin("Board", w)[0]  # 742 on a 1024-wide screen
        self.desktop = e.screenshot().getpixel(STATS_PROBE)

    def stats_shown(self) -> bool:
        return e.screenshot().getpixel(STATS_PROBE) != self.desktop

    def test_footer_press_opens_and_closes_the_window(self):
        self.assertFalse(self.stats_shown())
        e.click(self.left + L.kBoardColumnX[1] + 5, FOOTER_Y)
        self.assertTrue(e.wait_until(self.stats_shown), "a footer press did not open the statistics")
        shot = os.environ.get("RR_STATS_SHOT")
        if shot:
            e.screenshot().save(shot)
        # The board is still whole beside it.
        x, y, _, _ = L.cell_rect(1, 1)
        self.assertEqual(e.screenshot().getpixel((self.left + x + 1, y + 1)), (255, 255, 255))
        e.click(self.left + L.kBoardColumnX[11] + 5, FOOTER_Y, button=3)
        self.assertTrue(e.wait_until(lambda: not self.stats_shown()), "a second footer press did not close it")
        e.click(self.left + L.kBoardColumnX[1] + 5, FOOTER_Y)
        self.assertTrue(e.wait_until(self.stats_shown))
        e.click(*e.middle(TABLE, _STATS))  # on the window itself
        time.sleep(0.5)  # to see that it does NOT close
        self.assertTrue(self.stats_shown(), "a press on the window closed it")
        e.click(*e.middle(L.kStatisticsClose, L.window_origin("Statistics", e.screen_size()[0])))
        self.assertTrue(e.wait_until(lambda: not self.stats_shown()), "its close plate did not close it")

    def test_a_drag_moves_the_window_and_keeps_it_open(self):
        e.click(self.left + L.kBoardColumnX[1] + 5, FOOTER_Y)
        self.assertTrue(e.wait_until(self.stats_shown), "a footer press did not open the statistics")
        size = L.window_size("Statistics")
        wid = e.wait_until(lambda: e.find_window(self.app.proc.pid, size), 10)
        self.assertTrue(wid, "no statistics window of its size")
        start = e.settled_position(wid)
        press = e.middle(TABLE, start)  # the tables
        e.move(*press)
        steps = [arg for i in range(1, 11) for arg in ("mousemove", str(press[0] + 15 * i), str(press[1] + 6 * i))]
        e.xdotool("mousedown", "1", *steps, "mouseup", "1")
        want = (start[0] + 150, start[1] + 60)
        self.assertEqual(e.wait_position(wid, want, 2), want, "the drag did not move it")
        self.assertTrue(e.find_window(self.app.proc.pid, size), "the drag closed it")
        e.click(*e.middle(L.kStatisticsClose, want))
        self.assertTrue(e.wait_until(lambda: not e.find_window(self.app.proc.pid, size)),
                        "its close plate did not close it")

    def test_keys_enter_spins_on_a_clicked_board(self):
        cell = e.middle(L.cell_rect(1, 3), (self.left, 0))  # row 1, peacock column
        self.assertEqual(e.screenshot().getpixel(cell), (255, 255, 255))
        e.click(*e.middle(L.cell_rect(27, 5), (self.left, 0)))  # an empty cell: gives the board the focus, enters nothing
        e.key("3")
        self.assertTrue(e.wait_until(lambda: e.screenshot().getpixel(cell) != (255, 255, 255)),
                        "key 3 did not enter a peacock")
        e.key("BackSpace")
        self.assertTrue(e.wait_until(lambda: e.screenshot().getpixel(cell) == (255, 255, 255)),
                        "Backspace did not undo")


if __name__ == "__main__":
    unittest.main()
