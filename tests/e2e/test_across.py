"""Two evenings at two named tables on a real display: the table's name set in
the settings window, spins entered, the colour view turned on and the window
that looks across runs dragged away; after a new start the view and the place
are back, and that window offers every table and the two named ones only."""
import os
import tempfile

import rr_e2e as e

L = e.L
WIDTH = 1024
_TOOLBAR_AT = L.window_origin("Toolbar", WIDTH)
TOOLBAR_CLOSE = e.middle(L.toolbar_rect(L.Close), _TOOLBAR_AT)
TOOLBAR_COLOUR = e.middle(L.toolbar_rect(L.Colour), _TOOLBAR_AT)
_CX, _CY, _CW, _CH = L.toolbar_rect(L.Colour)
COLOUR_PLATE = (_TOOLBAR_AT[0] + _CX, _TOOLBAR_AT[1] + _CY, _TOOLBAR_AT[0] + _CX + _CW, _TOOLBAR_AT[1] + _CY + _CH)
BOARD_AT = L.window_origin("Board", WIDTH)
FOOTER = (BOARD_AT[0] + L.kBoardColumnX[5] + 5, BOARD_AT[1] + L.kBoardFooterY + L.kBoardCellSize[1] // 2)
EMPTY_CELL = e.middle(L.cell_rect(27, 5), BOARD_AT)
SETTINGS_PLATE = e.middle(L.kStatisticsSettingsPlate, L.window_origin("Statistics", WIDTH))
NAME_FIELD = e.middle(L.kSettingsName, L.window_origin("Settings", WIDTH))
HISTORY_ACROSS = e.middle(L.kHistoryAcross, L.window_origin("History", WIDTH))
ACROSS_SIZE = L.window_size("Across")
ACROSS_HOME = L.window_origin("Across", WIDTH)
ACROSS_GRIP = e.grips("Across")[0]  # bare panel left of 关闭


def box(rect, origin):
    x, y, w, h = rect
    return origin[0] + x, origin[1] + y, origin[0] + x + w, origin[1] + y + h


def crop(area) -> bytes:
    return e.screenshot().crop(area).tobytes()


# The chart's colours: the birds', the shark's and the beasts' parts of a bar.
BAR_COLOURS = {(232, 146, 40), (40, 156, 72), (118, 88, 196)}


def has_bars(area) -> bool:
    colours = e.screenshot().crop(area).convert("RGB").getcolors(1 << 16) or []
    return any(c in BAR_COLOURS for _, c in colours)


class AcrossEvenings(e.E2ETestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="rr-across-")
        self.addCleanup(self.tmp.cleanup)
        # The settings of this test's own: kept from one start to the next, nowhere else.
        self.env = {"XDG_CONFIG_HOME": os.path.join(self.tmp.name, "config"),
                    "XDG_DATA_HOME": os.path.join(self.tmp.name, "data")}

    def quit(self, app):
        e.click(*TOOLBAR_CLOSE)
        app.proc.wait(10)

    def name_table(self, name: str):
        e.click(*FOOTER)  # the statistics window
        e.click(*SETTINGS_PLATE)
        e.click(*NAME_FIELD)
        e.xdotool("key", "ctrl+a")
        e.xdotool("type", "--delay", "20", name)
        e.xdotool("key", "Return")

    def play(self, keys: str):
        e.click(*EMPTY_CELL)  # the focus, no entry
        e.xdotool("key", "--delay", "20", *keys.split())

    def open_across(self, app):
        """The look across runs, from the history's 多局统计 plate; its window id."""
        e.click(*EMPTY_CELL)
        e.key("ctrl+h")
        history = e.wait_until(lambda: e.find_window(app.proc.pid, L.window_size("History")), 10)
        self.assertIsNotNone(history, "no history window")
        e.settled_position(history)
        e.click(*HISTORY_ACROSS)
        wid = e.wait_until(lambda: e.find_window(app.proc.pid, ACROSS_SIZE), 10)
        self.assertIsNotNone(wid, "the 多局统计 plate opened no window")
        return wid

    def tables_offered(self, at) -> list[bytes]:
        """The table field's look at each press of its forth plate, round to the start."""
        field = box(L.kAcrossTable, at)
        chart = box(L.kAcrossChart, at)
        # The chart is drawn once the counts are in, and the tables were asked first.
        self.assertTrue(e.wait_until(lambda: has_bars(chart), 10), "no spins per day drawn")
        forth = e.middle((L.kAcrossTable[0] + L.kAcrossTable[2], L.kAcrossTable[1], L.kAcrossStepWidth,
                          L.kAcrossTable[3]), at)
        seen = [crop(field)]
        for _ in range(4):
            before = seen[-1]
            e.click(*forth)
            self.assertTrue(e.wait_until(lambda: crop(field) != before, 3), "the table did not change")
            seen.append(crop(field))
            if seen[-1] == seen[0]:
                break
        return seen

    def test_two_tables_across_starts(self):
        # First evening at table A1: the colour view on, five spins.
        app = self.start_app(self.env)
        dark = crop(COLOUR_PLATE)
        e.click(*TOOLBAR_COLOUR)
        self.assertTrue(e.wait_until(lambda: crop(COLOUR_PLATE) != dark, 3), "the colour plate did not light")
        lit = crop(COLOUR_PLATE)
        self.name_table("A1")
        self.play("1 2 3 0 5")
        self.quit(app)

        # Second evening at B2: six spins; the window across runs dragged away.
        app = self.start_app(self.env)
        self.assertTrue(e.wait_until(lambda: crop(COLOUR_PLATE) == lit, 3), "the colour view is not back")
        self.name_table("B2")
        self.play("6 7 8 0 1 1")
        wid = self.open_across(app)
        self.assertEqual(e.settled_position(wid), ACROSS_HOME)
        press = (ACROSS_HOME[0] + ACROSS_GRIP[0], ACROSS_HOME[1] + ACROSS_GRIP[1])
        moved = (ACROSS_HOME[0] - 100, ACROSS_HOME[1] + 50)
        e.move(*press)
        e.xdotool("mousedown", "1", "mousemove", str(press[0] - 30), str(press[1] + 20),
                  "mousemove", str(press[0] - 100), str(press[1] + 50), "mouseup", "1")
        self.assertEqual(e.wait_position(wid, moved, 2), moved, "the window was not dragged")
        self.quit(app)

        # A new start: the view and the place are back, and both tables are offered.
        app = self.start_app(self.env)
        self.assertTrue(e.wait_until(lambda: crop(COLOUR_PLATE) == lit, 3), "the colour view is not back")
        wid = self.open_across(app)
        self.assertEqual(e.wait_position(wid, moved, 0), moved, "the window is not where it was left")
        seen = self.tables_offered(moved)
        # 全部机台, A1, B2, and round to 全部机台 again: three choices, each its own.
        self.assertEqual(len(seen), 4, "not every table and the two named ones")
        self.assertEqual(len({seen[0], seen[1], seen[2]}), 3)
        self.quit(app)
