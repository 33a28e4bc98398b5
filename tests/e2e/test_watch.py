"""Watching the screen: the recorder watches a stand-in game and records each
result itself once the nine animals are taught by key presses. The real-X paths
only (capture, teaching by key, recording, the copy); the long evening of
results is a seeded unit run with injected time (test_watch_logic)."""
import os
import re
import subprocess
import tempfile
import time
import unittest

import rr_e2e as e

STANDIN = os.environ.get("RR_STANDIN") or os.path.join(
    os.path.dirname(os.path.dirname(os.path.abspath(e.BINARY))), "tests", "watch", "standin_game")
GAME_AT = (40, 60)
GAME_SIZE = (200, 200)
KEY_FOR = {k: str(k) for k in range(1, 9)} | {10: "0"}
NAMES = {1: "燕子", 2: "鸽子", 3: "孔雀", 4: "老鹰", 5: "狮子", 6: "猴子", 7: "熊猫", 8: "兔子", 10: "鲨鱼"}
SETTLED = re.compile(r"rr\.watch: settled (\d+): (recorded (\d+)|asked) at (\d+)")
ANSWERED = re.compile(r"rr\.watch: answered (\d+)")
RESULTS = 21  # after the nine teaching spins


class Watching(e.E2ETestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.truth_path = os.path.join(self.tmp.name, "truth.txt")

    def start_game(self, *options: str) -> subprocess.Popen:
        game = subprocess.Popen(
            [STANDIN, "--log", self.truth_path, "--at", "%d,%d" % GAME_AT, "--size", "%d,%d" % GAME_SIZE, "--step",
             *options], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def stop():
            if game.poll() is None:
                game.kill()
                game.wait()
            game.stdin.close()

        self.addCleanup(stop)
        self.assertTrue(e.wait_until(lambda: self.truth() and self.truth()[0].startswith("ready"), 20),
                        "the stand-in game did not start")
        return game

    def truth(self) -> list[str]:
        try:
            with open(self.truth_path, encoding="utf-8") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def results(self) -> list[tuple[int, int, bool, int]]:
        out = []
        for line in self.truth():
            if line.startswith("result "):
                _, n, kind, hl, t = line.split()
                out.append((int(n), int(kind), hl == "1", int(t)))
        return out

    def start_recorder(self) -> tuple[subprocess.Popen, e.Lines]:
        env = dict(os.environ)
        env["XDG_DATA_HOME"] = os.path.join(self.tmp.name, "data")
        env["QT_LOGGING_RULES"] = "rr.watch.info=true"
        rect = "%d,%d,%d,%d" % (*GAME_AT, *GAME_SIZE)
        proc = subprocess.Popen([e.BINARY, "--watch", rect], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT)

        def stop():
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
            proc.stdout.close()

        self.addCleanup(stop)
        out = e.Lines(proc.stdout)
        self.assertTrue(e.wait_until(lambda: any("rr.watch: baseline" in l for l in out.poll()), 30),
                        "the recorder did not start watching:\n" + "\n".join(out.lines))
        return proc, out

    def focus_board(self) -> None:
        w, _ = e.screen_size()
        e.click(*e.board_top_frame(e.L.window_origin("Board", w)))

    def play(self, game, out: e.Lines, count: int) -> dict:
        """Spins the game count times; answers every question with the truth's key.
        Returns what happened to each result."""
        asked, recorded, wrong = [], [], []
        latencies = []
        for i in range(1, count + 1):
            game.stdin.write(b"next\n")
            game.stdin.flush()
            self.assertTrue(e.wait_until(lambda: len(self.results()) >= i, 30), f"the game did not show result {i}")
            _, kind, highlight, shown_at = self.results()[-1]
            settled = e.wait_until(lambda: len(out.matching(SETTLED)) >= i, 30)
            self.assertTrue(settled, f"result {i} ({NAMES[kind]}) never settled:\n" + "\n".join(out.lines[-20:]))
            events = out.matching(SETTLED)
            self.assertEqual(len(events), i, f"result {i}: more than one settle (a doubled spin)")
            m = events[-1]
            if m.group(2) == "asked":
                asked.append((i, kind, highlight))
                answers = len(out.matching(ANSWERED))
                e.key(KEY_FOR[kind])
                if not e.wait_until(lambda: len(out.matching(ANSWERED)) > answers, 10):
                    self.focus_board()  # the key went elsewhere: focus the board and press again
                    e.key(KEY_FOR[kind])
                    self.assertTrue(e.wait_until(lambda: len(out.matching(ANSWERED)) > answers, 10),
                                    f"result {i}: the key press did not answer the question")
                self.assertEqual(int(out.matching(ANSWERED)[-1].group(1)), kind)
            else:
                got = int(m.group(3))
                recorded.append(i)
                latencies.append(int(m.group(4)) - shown_at)
                if got != kind:
                    wrong.append((i, NAMES[kind], NAMES.get(got, got)))
        # Nothing more settles once the game rests.
        time.sleep(1.0)
        self.assertEqual(len(out.matching(SETTLED)), count, "a spin was doubled after the last result")
        return {"asked": asked, "recorded": recorded, "wrong": wrong, "latencies": latencies}

    def board_text(self) -> list[str]:
        self.focus_board()
        before = subprocess.run([STANDIN, "--print-clipboard"], capture_output=True, text=True).stdout

        def copied():
            e.key("ctrl+c")
            text = subprocess.run([STANDIN, "--print-clipboard"], capture_output=True, text=True).stdout
            return text if text and text != before else None

        text = e.wait_until(copied, 10, 0.5)
        self.assertTrue(text, "Ctrl+C put nothing on the clipboard")
        return text.splitlines()

    def test_taught_once_then_results_recorded_exactly(self):
        game = self.start_game("--teach", "--count", str(RESULTS), "--seed", "7", "--spin", "800")
        _, out = self.start_recorder()
        self.focus_board()
        played = self.play(game, out, RESULTS + 9)
        results = self.results()
        self.assertEqual(len(results), RESULTS + 9)
        self.assertEqual(played["wrong"], [], "recognised wrongly")
        # The nine teaching spins are asked; after them only highlighted pictures may be (once each kind).
        self.assertEqual([i for i, _, _ in played["asked"][:9]], list(range(1, 10)))
        late = [(i, k, hl) for i, k, hl in played["asked"] if i > 9]
        self.assertTrue(all(hl for _, _, hl in late), f"plain pictures asked after teaching: {late}")
        self.assertLessEqual(len(late), 9)
        repeats = sum(1 for a, b in zip(results, results[1:]) if a[1] == b[1])
        self.assertGreaterEqual(repeats, 3, "the run should hold repeats of the same animal")
        # The board's last 46 rows, copied with Ctrl+C, are the game's last 46 results;
        # those the watcher recorded end in " 看屏", those answered by key do not.
        rows = self.board_text()
        recorded = set(played["recorded"])
        first = len(results) - len(results[-46:]) + 1
        self.assertEqual(rows, [f"{k} {NAMES[k]}" + (" 看屏" if i in recorded else "")
                                for i, (_, k, _, _) in enumerate(results[-46:], first)])
        self.assertTrue(any(r.endswith(" 看屏") for r in rows) and not all(r.endswith(" 看屏") for r in rows),
                        "the copy should hold watched and keyed rows")
        lat = sorted(played["latencies"])
        print(f"\nwatch e2e: {len(results)} results, {len(played['recorded'])} recognised, "
              f"{len(played['asked'])} asked ({len(late)} highlighted after teaching), {repeats} repeats; "
              f"shown-to-recorded ms: median {lat[len(lat) // 2]}, 95% {lat[int(len(lat) * 0.95)]}, max {lat[-1]}")

    def test_near_identical_animals_are_asked_not_guessed(self):
        game = self.start_game("--teach", "--twins", "--count", str(RESULTS), "--seed", "11", "--spin", "800")
        _, out = self.start_recorder()
        self.focus_board()
        played = self.play(game, out, RESULTS + 9)
        results = self.results()
        self.assertEqual(played["wrong"], [])
        twins = [i for i, (_, k, _, _) in enumerate(results, 1) if k in (7, 8) and i > 9]
        self.assertGreater(len(twins), 3, "the run should show the panda and the rabbit")
        asked = {i for i, _, _ in played["asked"]}
        self.assertEqual([i for i in twins if i not in asked], [], "a look-alike was recorded by guess")
        others = [i for i, (_, k, hl, _) in enumerate(results, 1) if k not in (7, 8) and i > 9 and not hl]
        self.assertTrue(set(others) <= set(played["recorded"]), "the other animals are still recognised")


if __name__ == "__main__":
    unittest.main()
