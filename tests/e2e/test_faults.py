"""Faults from outside: SIGKILL mid-session, SIGTERM, the X server going away,
and two copies started at the same instant."""
import fcntl
import os
import signal
import subprocess
import unittest

import rr_e2e as e
import test_board as board

BOARD_SIZE = e.L.window_size("Board")


def lock_path() -> str:
    return os.path.join(os.environ["XDG_RUNTIME_DIR"], "road-recorder.lock")


def lock_is_free() -> bool:
    """Whether no process holds the lock. The file itself stays on purpose: the
    kernel lock on it is what a copy holds, and it ends with the process."""
    try:
        fd = os.open(lock_path(), os.O_RDONLY | os.O_NOFOLLOW)
    except FileNotFoundError:
        return True
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return True
    except BlockingIOError:
        return False
    finally:
        os.close(fd)


def has_board(pid: int) -> bool:
    for w in e.windows_of(pid):
        try:
            if e.window_geometry(w)[2:] == BOARD_SIZE:
                return True
        except subprocess.CalledProcessError:
            pass  # the window went away between the search and the question
    return False


def message_box_of(pid: int) -> str | None:
    """The only window of a copy that found another running, if it shows one."""
    windows = e.windows_of(pid)
    if len(windows) != 1:
        return None
    _, _, w, h = e.window_geometry(windows[0])
    return windows[0] if w * h < 400 * 300 else None


class Faults(e.E2ETestCase):
    def test_kill_9_mid_session_then_the_next_start_comes_up(self):
        first = self.start_app()
        for kind in (3, 5, 8):
            board.press_animal(kind)
        self.assertTrue(e.wait_until(lambda: board.marked_columns(e.screenshot(), 3)), "the entries show")
        self.assertFalse(lock_is_free())

        first.proc.send_signal(signal.SIGKILL)
        first.proc.wait(5)
        self.assertEqual(first.proc.returncode, -signal.SIGKILL)
        self.assertTrue(os.path.exists(lock_path()), "SIGKILL leaves the lock file behind")
        self.assertTrue(lock_is_free(), "but nobody holds it")
        e.wait_until(lambda: not e.windows_of(first.proc.pid))

        # Comes up as a fresh start (start_app waits for the board), no waiting on the stale lock.
        again = self.start_app()
        self.assertTrue(e.wait_until(lambda: has_board(again.proc.pid)), "the new copy shows its board, no message")
        self.assertIsNone(again.proc.poll())
        # It takes entries like any fresh start.
        board.press_animal(10)
        self.assertTrue(e.wait_until(lambda: board.marked_columns(e.screenshot(), 1) == [10]))

    def test_sigterm_ends_cleanly_and_frees_the_lock(self):
        app = self.start_app()
        board.press_animal(4)
        self.assertTrue(e.wait_until(lambda: board.marked_columns(e.screenshot(), 1)))
        self.assertFalse(lock_is_free())

        app.proc.send_signal(signal.SIGTERM)
        app.proc.wait(5)
        self.assertEqual(app.proc.returncode, 0, app.proc.stdout.read().decode(errors="replace"))
        self.assertTrue(lock_is_free(), "the lock is released on the way out")

        again = self.start_app()
        self.assertTrue(e.wait_until(lambda: has_board(again.proc.pid)), "a new start is not turned away")
        self.assertIsNone(message_box_of(again.proc.pid))

    def test_sigterm_while_the_already_running_message_is_up(self):
        first = self.start_app()
        second = e.App()
        self.addCleanup(second.stop)
        self.assertTrue(e.wait_until(lambda: message_box_of(second.proc.pid), timeout=10))
        second.proc.send_signal(signal.SIGTERM)
        second.proc.wait(5)
        self.assertEqual(second.proc.returncode, 0)
        # The lock still belongs to the first copy.
        self.assertFalse(lock_is_free())
        self.assertIsNone(first.proc.poll())
        third = e.App()
        self.addCleanup(third.stop)
        self.assertTrue(e.wait_until(lambda: message_box_of(third.proc.pid), timeout=10))

    def test_x_server_going_away_ends_the_program(self):
        with e.PrivateDisplay(window_manager=False) as display:
            app = e.App()
            self.addCleanup(app.stop)
            app.wait_ready()
            board.press_animal(2)
            self.assertTrue(e.wait_until(lambda: board.marked_columns(e.screenshot(), 1)))

            display.kill_server()
            try:
                app.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.fail("the program hangs after its X server died")
            output = app.proc.stdout.read().decode(errors="replace")
            # Qt ends the process itself; what matters is no hang and no crash signal.
            self.assertGreaterEqual(app.proc.returncode, 0, output)
            # Under the sanitizers, leaks after such an exit are expected; memory errors are not.
            self.assertNotIn("ERROR: AddressSanitizer", output)
            self.assertNotIn("runtime error:", output)
        # Only the lost display is gone: the next start on the test's own server works.
        self.start_app()

    def test_two_copies_started_together_leave_exactly_one(self):
        for attempt in range(3):
            with self.subTest(attempt=attempt):
                copies = [e.App(), e.App()]
                for c in copies:
                    self.addCleanup(c.stop)
                try:
                    def settled():
                        boards = [c for c in copies if has_board(c.proc.pid)]
                        boxes = [c for c in copies if message_box_of(c.proc.pid)]
                        return (boards, boxes) if len(boards) == 1 and len(boxes) == 1 else None

                    state = e.wait_until(settled, timeout=15)
                    self.assertIsNotNone(state, "one board and one message box")
                    (winner,), (loser,) = state
                    self.assertIsNot(winner, loser)
                    box = message_box_of(loser.proc.pid)
                    self.assertIn("记路器", e.xdotool("getwindowname", box))

                    e.xdotool("windowactivate", "--sync", box)
                    e.key("Return")
                    loser.proc.wait(10)
                    self.assertEqual(loser.proc.returncode, 0)
                    self.assertIsNone(winner.proc.poll())
                    # A window search can miss while the other copy's windows go away: ask again.
                    self.assertTrue(e.wait_until(lambda: has_board(winner.proc.pid), timeout=5))

                    winner.stop()
                    self.assertEqual(winner.proc.returncode, 0)
                    self.assertTrue(lock_is_free())
                finally:
                    # A failed round must not leave a copy behind for the next one.
                    for c in copies:
                        c.stop()


if __name__ == "__main__":
    unittest.main()
