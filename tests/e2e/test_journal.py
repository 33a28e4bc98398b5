"""The journal on a real display: spins survive every way the program can end
and come back with Ctrl+R; Ctrl+Shift+C copies the whole run as CSV; a bad
journal file or a folder that cannot be written leave the program working."""
import glob
import os
import signal
import sqlite3
import subprocess
import tempfile
import time
import unittest

import rr_e2e as e

# Key and code of each kind: 1-8 the animals, 0 the shark (10).
KEYS = ["1", "2", "3", "4", "5", "6", "7", "8", "0", "3", "6", "2", "5"]
NAMES = {1: "燕子", 2: "鸽子", 3: "孔雀", 4: "老鹰", 5: "狮子", 6: "猴子", 7: "熊猫", 8: "兔子", 10: "鲨鱼"}
L = e.L
_TOOLBAR_AT = L.window_origin("Toolbar", 1024)
TOOLBAR_CLOSE = e.middle(L.toolbar_rect(L.Close), _TOOLBAR_AT)
TOOLBAR_CLEAR = e.middle(L.toolbar_rect(L.Clear), _TOOLBAR_AT)
CONFIRM_YES = e.middle(L.kConfirmYes, L.window_origin("Confirm", 1024))
FOOTER_Y = L.kBoardFooterY + L.kBoardCellSize[1] // 2
# The statistics window's notice line on a 1024-wide screen, as a crop box,
# and the colour its text is drawn in.
_STATS_AT = L.window_origin("Statistics", 1024)
_NX, _NY, _NW, _NH = L.kStatisticsNotice
STATS_NOTICE = (_STATS_AT[0] + _NX, _STATS_AT[1] + _NY, _STATS_AT[0] + _NX + _NW, _STATS_AT[1] + _NY + _NH)
CONFIRM_SIZE = L.window_size("Confirm")
NOTICE_RED = (150, 20, 20)


def code_of(key: str) -> int:
    return 10 if key == "0" else int(key)


def clipboard() -> str | None:
    out = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, timeout=10)
    return out.stdout.decode() if out.returncode == 0 else None


def board_left() -> int:
    w, _ = e.screen_size()
    return L.window_origin("Board", w)[0]


def focus_board() -> None:
    e.click(*e.middle(L.cell_rect(27, 5), (board_left(), 0)))  # an empty cell: the focus, no entry


def type_keys(keys: list[str]) -> None:
    for i in range(0, len(keys), 20):
        e.xdotool("key", "--delay", "15", *keys[i:i + 20])


def board_rows_text() -> str | None:
    """The board's rows through Ctrl+C (None while the board is empty)."""
    e.key("ctrl+c")
    return clipboard()


def history_window(pid: int) -> str | None:
    for w in e.windows_of(pid):
        try:
            if e.window_geometry(w)[2:] == L.window_size("History"):
                return w
        except subprocess.CalledProcessError:
            pass  # gone between the search and the question
    return None


def rows_of(codes: list[int]) -> str:
    return "".join(f"{c} {NAMES[c]}\n" for c in codes)


class Road:
    """What the board should show: the model's rule for records and undos."""

    def __init__(self):
        self.live: list[int] = []
        self.rows = 0

    def play(self, keys: list[str]) -> None:
        for k in keys:
            if k == "BackSpace":
                if self.rows > 0:
                    self.live.pop()
                    self.rows -= 1
            else:
                self.live.append(code_of(k))
                self.rows = min(46, self.rows + 1)

    def board(self) -> str:
        return rows_of(self.live[len(self.live) - self.rows:]) if self.rows else ""


def spins(n: int, start: int = 0) -> list[str]:
    return [KEYS[(start + i) % len(KEYS)] for i in range(n)]


class JournalOnScreen(e.E2ETestCase):
    def setUp(self):
        self.data = tempfile.mkdtemp(prefix="rr-journal-")
        self.env = {"XDG_DATA_HOME": self.data}
        self.folder = os.path.join(self.data, "road-recorder")

    def tearDown(self):
        subprocess.run(["chattr", "-i", self.folder], capture_output=True, check=False)
        if os.path.isdir(self.folder):
            os.chmod(self.folder, 0o700)
        subprocess.run(["rm", "-rf", self.data], check=False)

    def wait_board(self, expected: str, what: str) -> None:
        shown = e.wait_until(lambda: board_rows_text() == expected, timeout=15, interval=0.2)
        self.assertTrue(shown, f"{what}: the board shows {board_rows_text()!r}, not {expected!r}")

    def play_scrolled_road(self) -> Road:
        road = Road()
        keys = spins(50) + ["BackSpace"] * 2 + spins(3, 7)
        focus_board()
        type_keys(keys)
        road.play(keys)
        self.wait_board(road.board(), "entered")
        time.sleep(0.1)  # the last spin has been on the board for 100 ms
        return road

    def restore_and_check(self, road: Road, ending: str) -> None:
        app = self.start_app(self.env)
        focus_board()
        self.assertIsNone(board_rows_text(), "a new start begins with an empty board")
        e.key("ctrl+r")
        self.wait_board(road.board(), f"restored after {ending}")
        # A second Ctrl+R changes nothing; new spins join the restored road.
        e.key("ctrl+r")
        type_keys(["7"])
        road.play(["7"])
        self.wait_board(road.board(), "a spin after the restore")
        app.stop()

    def end_with(self, app: e.App, ending: str) -> None:
        if ending == "kill -9":
            app.proc.send_signal(signal.SIGKILL)
        elif ending == "SIGTERM":
            app.proc.send_signal(signal.SIGTERM)
        elif ending == "关闭":
            e.click(*TOOLBAR_CLOSE)
        app.proc.wait(10)
        e.wait_until(lambda: not e.windows_of(app.proc.pid))

    def test_the_road_comes_back_after_every_ending(self):
        for ending in ("kill -9", "SIGTERM", "关闭"):
            with self.subTest(ending=ending):
                subprocess.run(["rm", "-rf", self.folder], check=True)
                app = self.start_app(self.env)
                road = self.play_scrolled_road()
                self.end_with(app, ending)
                if ending == "kill -9":
                    self.assertEqual(app.proc.returncode, -signal.SIGKILL)
                self.restore_and_check(road, ending)

    def test_the_road_comes_back_after_the_x_server_went_away(self):
        with e.PrivateDisplay() as display:
            app = e.App(self.env)
            self.addCleanup(app.stop)
            app.wait_ready()
            road = self.play_scrolled_road()
            display.kill_server()
            app.proc.wait(10)
        self.restore_and_check(road, "the X server went away")

    def export(self) -> list[dict[str, str]]:
        """The run's rows from Ctrl+Shift+C's CSV, by column name, its header checked."""
        previous = clipboard()
        e.key("ctrl+shift+c")
        text = e.wait_until(lambda: (lambda t: t if t and t != previous else None)(clipboard()), timeout=15)
        self.assertTrue(text, "Ctrl+Shift+C put nothing on the clipboard")
        header, rows = e.csv_records(text)
        self.assertEqual(header, e.CSV_COLUMNS)
        return rows

    def test_export_holds_the_whole_run_with_undo_and_clear(self):
        app = self.start_app(self.env)
        focus_board()
        keys = spins(58) + ["BackSpace"] + spins(3, 58)
        type_keys(keys)
        road = Road()
        road.play(keys)
        self.wait_board(road.board(), "entered")
        rows = self.export()
        self.assertEqual(len(rows), 60)
        self.assertEqual([int(row["code"]) for row in rows], road.live)
        for i, row in enumerate(rows, 1):
            self.assertEqual(row["mark"], "")
            self.assertEqual(row["table"], "")
            self.assertEqual(int(row["seq"]), i)
            self.assertRegex(row["time"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$")
            self.assertEqual(row["animal"], NAMES[int(row["code"])])
            # Keys press the pad's own buttons, so the model hears the pad.
            self.assertIn(row["source"], ("key", "pad"))
        # A confirmed clear starts a new run.
        e.click(*TOOLBAR_CLEAR)
        self.assertTrue(e.wait_until(lambda: e.find_window(app.proc.pid, CONFIRM_SIZE), 15), "no confirmation")
        e.click(*CONFIRM_YES)
        focus_board()
        type_keys(["4", "0", "BackSpace", "8"])
        self.wait_board(rows_of([4, 8]), "after the clear")
        self.assertEqual([row["code"] for row in self.export()], ["4", "8"])
        # Ctrl+H opens the list of runs and closes it again.
        e.key("ctrl+h")
        self.assertTrue(e.wait_until(lambda: history_window(app.proc.pid), timeout=10), "Ctrl+H showed no history")
        e.key("ctrl+h")
        self.assertTrue(e.wait_until(lambda: not history_window(app.proc.pid), timeout=10))

    def test_a_journal_held_by_another_process_loses_no_spin(self):
        self.start_app(self.env)
        focus_board()
        road = Road()
        type_keys(spins(3))
        road.play(spins(3))
        self.wait_board(road.board(), "before the hold")
        db = os.path.join(self.folder, "road.db")
        self.assertTrue(e.wait_until(lambda: os.path.exists(db), timeout=10), "no journal file")
        # Another process holds the write lock for 5 s while spins are entered.
        holder = subprocess.Popen(
            ["python3", "-c",
             "import sqlite3, sys, time\n"
             "db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=10)\n"
             "db.execute('BEGIN IMMEDIATE')\n"
             "print('held', flush=True)\n"
             "time.sleep(5)\n"
             "db.execute('ROLLBACK')\n", db],
            stdout=subprocess.PIPE, text=True)
        self.addCleanup(holder.kill)
        self.assertEqual(holder.stdout.readline().strip(), "held")
        keys = spins(12, 3) + ["BackSpace"] + spins(8, 15)
        type_keys(keys)
        road.play(keys)
        self.wait_board(road.board(), "entered during the hold")
        self.assertIsNone(holder.poll(), "the lock was held while the spins were entered")
        holder.wait(15)
        # Every spin is in the file once the lock is gone, in order, and in the export.
        def live_codes() -> list[int]:
            with sqlite3.connect(db, timeout=10) as con:
                return [c for (c,) in con.execute("SELECT code FROM spins WHERE taken_back = 0 ORDER BY id")]
        e.wait_until(lambda: live_codes() == road.live, timeout=20)
        self.assertEqual(live_codes(), road.live)
        self.assertEqual([int(row["code"]) for row in self.export()], road.live)

    def notice_shown(self) -> bool:
        img = e.screenshot().crop(STATS_NOTICE)
        return sum(1 for p in img.getdata() if p == NOTICE_RED) > 20

    def works_without_surprise(self) -> None:
        focus_board()
        type_keys(["2", "5", "0"])
        self.wait_board(rows_of([2, 5, 10]), "entries")
        e.click(board_left() + L.kBoardColumnX[1] + 5, FOOTER_Y)  # the statistics window
        self.assertTrue(e.wait_until(self.notice_shown, timeout=10), "no notice on the statistics window")

    def test_a_garbage_file_is_kept_aside_and_a_new_journal_starts(self):
        os.makedirs(self.folder)
        garbage = b"not a journal at all\n" * 100
        with open(os.path.join(self.folder, "road.db"), "wb") as f:
            f.write(garbage)
        app = self.start_app(self.env)
        self.works_without_surprise()
        aside = glob.glob(os.path.join(self.folder, "road.db.unreadable-*"))
        self.assertEqual(len(aside), 1)
        with open(aside[0], "rb") as f:
            self.assertEqual(f.read(), garbage)
        app.stop()
        with sqlite3.connect(os.path.join(self.folder, "road.db")) as db:
            self.assertEqual(db.execute("SELECT code FROM spins ORDER BY id").fetchall(), [(2,), (5,), (10,)])

    def test_a_read_only_folder_leaves_the_program_working(self):
        os.makedirs(self.folder)
        if os.geteuid() == 0:  # root writes anywhere but to an immutable folder
            subprocess.run(["chattr", "+i", self.folder], check=True)
        else:
            os.chmod(self.folder, 0o500)
        self.start_app(self.env)
        self.works_without_surprise()
        self.assertEqual(os.listdir(self.folder), [])


if __name__ == "__main__":
    unittest.main()
