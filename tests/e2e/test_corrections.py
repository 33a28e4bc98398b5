"""Correcting a spin on a real display: a double-click picks a board row, the
next pad press replaces its animal, and the board read back through Ctrl+C
(and the run through Ctrl+Shift+C) shows the corrected run."""
import shutil
import subprocess
import tempfile

import rr_e2e as e

L = e.L
KEYS = ["1", "2", "3", "4", "5", "6", "7", "8", "0", "3", "6", "2", "5"]
NAMES = {1: "燕子", 2: "鸽子", 3: "孔雀", 4: "老鹰", 5: "狮子", 6: "猴子", 7: "熊猫", 8: "兔子", 10: "鲨鱼"}


def code_of(key: str) -> int:
    return 10 if key == "0" else int(key)


def clipboard() -> str | None:
    out = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, timeout=10)
    return out.stdout.decode() if out.returncode == 0 else None


def board_origin() -> tuple[int, int]:
    return L.window_origin("Board", e.screen_size()[0])


def rows_of(codes: list[int]) -> str:
    return "".join(f"{c} {NAMES[c]}\n" for c in codes)


class CorrectionsOnScreen(e.E2ETestCase):
    def setUp(self):
        self.data = tempfile.mkdtemp(prefix="rr-corrections-")
        self.addCleanup(shutil.rmtree, self.data, True)

    def board_is(self, codes: list[int]) -> bool:
        e.key("ctrl+c")
        return clipboard() == rows_of(codes)

    def test_a_double_clicked_row_takes_the_next_pad_press(self):
        self.start_app({"XDG_DATA_HOME": self.data})
        e.click(*e.middle(L.cell_rect(40, 5), board_origin()))  # an empty cell: the focus, no entry
        keys = [KEYS[i % len(KEYS)] for i in range(50)]
        for i in range(0, len(keys), 25):
            e.xdotool("key", "--delay", "15", *keys[i:i + 25])
        run = [code_of(k) for k in keys]
        self.assertTrue(e.wait_until(lambda: self.board_is(run[-46:]), 15, 0.2), "the spins did not all arrive")

        # Row 12 of the full board shows spin 15 of the run (0 = oldest).
        x, y = e.middle(L.cell_rect(12, 3), board_origin())
        e.move(x, y)
        e.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        picked = e.wait_until(lambda: e.screenshot().getpixel((x - L.kBoardCellSize[0] // 2, y)) == (224, 64, 0), 5)
        self.assertTrue(picked, "the picked row carries no mark")
        new = 7 if run[15] != 7 else 8
        pad = L.window_origin("Pad", e.screen_size()[0])
        e.click(*e.middle(L.pad_rect(new), pad))
        run[15] = new
        shown = e.wait_until(lambda: self.board_is(run[-46:]), 15, 0.2)
        e.key("ctrl+c")
        self.assertTrue(shown, f"the board shows {clipboard()!r}")
        # The mark went with the correction; the next press is a new spin again.
        self.assertTrue(e.wait_until(
            lambda: e.screenshot().getpixel((x - L.kBoardCellSize[0] // 2, y)) != (224, 64, 0), 5))
        e.click(*e.middle(L.pad_rect(1), pad))
        run.append(1)
        self.assertTrue(e.wait_until(lambda: self.board_is(run[-46:]), 15, 0.2))

        # The whole run as CSV: the corrected spin in place, marked so.
        previous = clipboard()
        e.key("ctrl+shift+c")
        text = e.wait_until(lambda: (lambda t: t if t and t != previous else None)(clipboard()), 15)
        self.assertTrue(text, "Ctrl+Shift+C put nothing on the clipboard")
        header, rows = e.csv_records(text)
        self.assertEqual(header, e.CSV_COLUMNS)
        self.assertEqual([int(row["code"]) for row in rows], run)
        marks = [row["mark"] for row in rows]
        self.assertEqual(marks[15], "corrected")
        self.assertEqual([i for i, m in enumerate(marks) if m], [15])
