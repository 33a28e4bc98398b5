"""Without a display the program says so in one line and exits with a status,
instead of aborting (and dumping core) inside Qt's platform plug-in."""
import os
import subprocess
import unittest

import rr_e2e as e


def unused_display() -> str:
    for n in range(990, 900, -1):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise AssertionError("no free display number")


class NoDisplay(unittest.TestCase):
    def run_without_display(self, changes: dict) -> subprocess.CompletedProcess:
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        for name, value in changes.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return subprocess.run([e.BINARY], env=env, capture_output=True, text=True, timeout=60)

    def test_clear_message_and_exit_status(self):
        cases = {
            "display pointing nowhere": {"DISPLAY": unused_display()},
            "no DISPLAY": {"DISPLAY": None, "WAYLAND_DISPLAY": None},
            "malformed DISPLAY": {"DISPLAY": "not a display"},
            "xcb asked for by name": {"DISPLAY": unused_display(), "QT_QPA_PLATFORM": "xcb"},
        }
        for name, changes in cases.items():
            with self.subTest(name):
                result = self.run_without_display(changes)
                # A signal (SIGABRT, with its core dump) would show as a negative code.
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = [line for line in result.stderr.splitlines() if line.strip()]
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith("road-recorder: cannot open the display"), lines[0])
                shown = changes.get("DISPLAY")
                self.assertIn(f'"{shown}"' if shown else "DISPLAY is not set", lines[0])
                self.assertEqual(result.stdout, "")

    def test_the_display_of_this_test_still_works(self):
        # The same binary with the test's own display comes up, so the cases
        # above fail for the display and nothing else.
        app = e.App()
        self.addCleanup(app.stop)
        app.wait_ready()
        self.assertIsNone(app.proc.poll())


if __name__ == "__main__":
    unittest.main()
