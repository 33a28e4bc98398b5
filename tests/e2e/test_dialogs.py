"""Dialogs under a window manager: the save dialog of the history window and
its overwrite question, and the box of a second copy, each open above every
always-on-top window of the recorder and belong to the window that opened
them, so the player sees what is asked."""
import os
import subprocess
import tempfile
import time
import unittest

import rr_e2e as e

L = e.L
HISTORY_SIZE = L.window_size("History")
DIALOG_TITLE = "另存为 CSV"


def xprop(*args: str) -> str:
    return subprocess.run(["xprop", *args], check=True, capture_output=True, text=True).stdout


def stacking() -> list[int]:
    """Managed windows, bottom to top, as the window manager stacks them."""
    out = xprop("-root", "_NET_CLIENT_LIST_STACKING")
    return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()]


def transient_for(wid: int) -> int | None:
    out = xprop("-id", str(wid), "WM_TRANSIENT_FOR")
    return int(out.rsplit("#", 1)[1].strip(), 16) if "#" in out else None


def is_dialog(wid: int) -> bool:
    try:
        return "_NET_WM_WINDOW_TYPE_DIALOG" in xprop("-id", str(wid), "_NET_WM_WINDOW_TYPE")
    except subprocess.CalledProcessError:  # gone meanwhile
        return False


def windows_of(pid: int) -> list[int]:
    return [int(w) for w in e.windows_of(pid)]


def new_window(pid: int, known: set[int]) -> int | None:
    fresh = [w for w in windows_of(pid) if w not in known]
    return fresh[0] if fresh else None


class Dialogs(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="rr-dialogs-")
        self.started = time.time()
        self.app = e.App({"HOME": self.home})
        self.addCleanup(self.app.stop)
        self.app.wait_ready()
        self.pid = self.app.proc.pid

    def assert_above_every_recorder_window(self, dialog: int, what: str) -> None:
        def on_top():
            order = stacking()
            if dialog not in order:
                return False
            others = [w for w in windows_of(self.pid) if w != dialog and w in order]
            return others and all(order.index(w) < order.index(dialog) for w in others)

        self.assertTrue(e.wait_until(on_top, 5), f"{what} is not above the recorder's windows: {stacking()}")

    def test_save_dialog_and_its_overwrite_question_are_in_front(self):
        w, _ = e.screen_size()
        board = L.window_origin("Board", w)
        e.click(*e.middle(L.cell_rect(27, 5), board))  # the focus, no entry
        e.xdotool("key", "--delay", "30", "1", "5", "3")
        e.key("ctrl+h")
        history = e.wait_until(lambda: e.find_window(self.pid, HISTORY_SIZE), 10)
        self.assertTrue(history, "Ctrl+H showed no history")
        hx, hy, _, _ = e.window_geometry(history)
        row = e.middle((L.kHistoryColumnLeft[0], L.kHistoryRowsTop, L.kHistoryColumnLeft[1] - L.kHistoryColumnLeft[0], L.kHistoryRowHeight))
        known = set(windows_of(self.pid))
        # The run's row is there once the journal has answered.
        e.wait_until(lambda: (e.click(hx + row[0], hy + row[1]), e.click(*e.middle(L.kHistorySave, (hx, hy))),
                              new_window(self.pid, known))[2], 15, 1.0)
        dialog = new_window(self.pid, known)
        self.assertIsNotNone(dialog, "no save dialog")
        self.assertIn(DIALOG_TITLE, e.xdotool("getwindowname", str(dialog)))
        self.assertEqual(transient_for(dialog), int(history), "the dialog is not the history window's")
        self.assert_above_every_recorder_window(dialog, "the save dialog")

        # The name the dialog suggests is taken. Nothing is typed: under load a
        # typed name was lost to the name field's completion list or to the folder
        # loading late, and no question came. The suggested name holds the run's
        # start minute, so every minute the run may have started in is taken.
        taken = [os.path.join(self.home, time.strftime("road-%Y%m%d-%H%M.csv", time.localtime(t)))
                 for t in range(int(self.started) - 60, int(time.time()) + 60, 60)]
        for name in taken:
            with open(name, "w") as f:
                f.write("old\n")
        # Return only once the dialog has the keyboard: on a busy machine it
        # takes the focus some time after its window appears.
        self.assertTrue(e.wait_until(lambda: e.xdotool("getactivewindow").strip() == str(dialog), 15),
                        "the save dialog never took the keyboard")
        known = set(windows_of(self.pid))

        def question_shown():
            # A dialog of the save dialog's own; the name field's completion
            # list is a window too, but no dialog.
            for w in windows_of(self.pid):
                if w not in known and transient_for(w) == dialog and is_dialog(w):
                    return w
            return None

        # A Return that comes before Qt has given the name field the focus is
        # lost: pressed again until the question comes (its default button is
        # No, so a Return that reaches it replaces nothing).
        question = None
        for _ in range(4):
            e.key("Return")
            question = e.wait_until(question_shown, 6)
            if question:
                break
        self.assertTrue(question, "no overwrite question")
        self.assertEqual(transient_for(question), dialog, "the question is not the dialog's")
        self.assert_above_every_recorder_window(question, "the overwrite question")

        def contents() -> list[str]:
            out = []
            for name in taken:
                with open(name) as f:
                    out.append(f.read())
            return out

        # Nothing is replaced until the question is answered; then it is.
        self.assertEqual(contents(), ["old\n"] * len(taken))
        e.key("alt+y")

        def saved():
            return any(e.csv_records(c)[0] == e.CSV_COLUMNS for c in contents())

        self.assertTrue(e.wait_until(saved, 10), "the run was not saved over the old file")
        # Only the suggested file is replaced.
        self.assertEqual(sum(c == "old\n" for c in contents()), len(taken) - 1)
        self.assertTrue(e.wait_until(lambda: dialog not in windows_of(self.pid), 5))

    def test_the_second_copys_box_is_in_front(self):
        first = set(windows_of(self.pid))
        second = subprocess.Popen([e.BINARY], env=dict(os.environ, HOME=self.home),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def stop():
            if second.poll() is None:
                second.kill()
            second.wait()

        self.addCleanup(stop)
        box = e.wait_until(lambda: (lambda ws: ws[0] if ws else None)(e.windows_of(second.pid)), 15)
        self.assertTrue(box, "the second copy showed no box")
        box = int(box)

        def on_top():
            order = stacking()
            return box in order and all(order.index(w) < order.index(box) for w in first if w in order)

        self.assertTrue(e.wait_until(on_top, 5), f"the box is under the running copy's windows: {stacking()}")
        e.key("Return")
        self.assertEqual(second.wait(15), 0)


if __name__ == "__main__":
    unittest.main()
