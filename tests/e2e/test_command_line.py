"""The command line of the real binary: help, version and mistakes are answered
at once, without opening any window, and a display that cannot be opened is
named as the user gave it."""
import os
import re
import subprocess
import unittest

import rr_e2e as e
from test_no_display import unused_display

USAGE = "Usage: road-recorder"


def run(args: list[str], env_changes: dict | None = None) -> subprocess.CompletedProcess:
    env = dict(os.environ)
    for name, value in (env_changes or {}).items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    try:
        return subprocess.run([e.BINARY, *args], env=env, capture_output=True, text=True, timeout=20)
    except subprocess.TimeoutExpired as timeout:
        raise AssertionError(f"{args} did not exit: the windows were started instead") from timeout


class CommandLine(unittest.TestCase):
    def test_answers_without_starting(self):
        version = os.environ.get("RR_VERSION", r"\d+\.\d+\.\d+")
        # name: (arguments, environment changes, exit status, stdout pattern, stderr pattern)
        cases = {
            "--help": (["--help"], {}, 0, "^" + USAGE, "^$"),
            "-h": (["-h"], {}, 0, "^" + USAGE, "^$"),
            "--help needs no display": (["--help"], {"DISPLAY": None, "WAYLAND_DISPLAY": None}, 0, "^" + USAGE, "^$"),
            "--version": (["--version"], {}, 0, rf"^road-recorder {version}\n$", "^$"),
            "help after the watch option": (["--watch", "1,2,3,4", "-h"], {}, 0, "^" + USAGE, "^$"),
            "unknown long option": (["--bogus"], {}, 2, "^$", "^road-recorder: unknown option --bogus\n\n" + USAGE),
            "unknown short option": (["-x"], {}, 2, "^$", "^road-recorder: unknown option -x\n\n" + USAGE),
            "a stray word": (["board"], {}, 2, "^$", "^road-recorder: unexpected argument \"board\"\n\n" + USAGE),
            "--watch without its rectangle": (["--watch"], {}, 2, "^$", "^road-recorder: --watch needs" + ".*" + USAGE),
            "-display without its name": (["-display"], {}, 2, "^$", "^road-recorder: -display needs a value"),
        }
        for name, (args, env, status, out, err) in cases.items():
            with self.subTest(name):
                result = run(args, env)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertRegex(result.stdout, re.compile(out, re.S))
                self.assertRegex(result.stderr, re.compile(err, re.S))

    def test_a_wrong_display_option_is_named(self):
        wrong = unused_display()
        mine = os.environ["DISPLAY"]
        for option in ("-display", "--display"):
            with self.subTest(option):
                result = run([option, wrong])
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = [line for line in result.stderr.splitlines() if line.strip()]
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith(f'road-recorder: cannot open the display "{wrong}"'), lines[0])
                self.assertNotIn(f'"{mine}"', lines[0])

    def test_qt_options_are_passed_on(self):
        # The test's own display named by the option: the windows come up.
        proc = subprocess.Popen([e.BINARY, "-display", os.environ["DISPLAY"], "-reverse"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def stop():
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()

        self.addCleanup(stop)
        self.assertTrue(e.wait_until(lambda: e.windows_of(proc.pid), 15), "no window came up")
        self.assertIsNone(proc.poll())


if __name__ == "__main__":
    unittest.main()
