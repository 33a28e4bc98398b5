"""The watcher left alone on a desktop that does more than play: a window laid
over the game during its rests, the game window closed and opened again, an
animated border inside the watched rectangle, short rests, the game moved by
10 px after teaching, and a digit key held down. Counts the spins recorded that
the game never had and the doubled ones."""
import contextlib
import os
import re
import sqlite3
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
SETTLED = re.compile(r"rr\.watch: settled (\d+): (recorded (\d+)|asked)")
ANSWERED = re.compile(r"rr\.watch: answered (\d+)")


class HostileDesktop(e.E2ETestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.truth_path = os.path.join(self.tmp.name, "truth.txt")

    def truth(self) -> list[str]:
        try:
            with open(self.truth_path, encoding="utf-8") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def results(self) -> list[int]:
        return [int(line.split()[2]) for line in self.truth() if line.startswith("result ")]

    def start(self):
        self.game = subprocess.Popen(
            [STANDIN, "--log", self.truth_path, "--at", "%d,%d" % GAME_AT, "--size", "%d,%d" % GAME_SIZE, "--step",
             "--teach", "--count", "40", "--seed", "5", "--spin", "800"],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def stop_game():
            if self.game.poll() is None:
                self.game.kill()
                self.game.wait()
            self.game.stdin.close()

        self.addCleanup(stop_game)
        self.assertTrue(e.wait_until(lambda: self.truth() and self.truth()[0].startswith("ready"), 20),
                        "the stand-in game did not start")
        env = dict(os.environ)
        env["XDG_DATA_HOME"] = os.path.join(self.tmp.name, "data")
        env["QT_LOGGING_RULES"] = "rr.watch.info=true"
        proc = subprocess.Popen([e.BINARY, "--watch", "%d,%d,%d,%d" % (*GAME_AT, *GAME_SIZE)], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

        def stop_recorder():
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
            proc.stdout.close()

        self.addCleanup(stop_recorder)
        self.out = e.Lines(proc.stdout)
        self.assertTrue(e.wait_until(lambda: any("rr.watch: baseline" in l for l in self.out.poll()), 30),
                        "the recorder did not start watching:\n" + "\n".join(self.out.lines))
        self.focus_board()

    def send(self, command: str) -> None:
        self.game.stdin.write(command.encode() + b"\n")
        self.game.stdin.flush()

    def focus_board(self) -> None:
        w, _ = e.screen_size()
        e.click(*e.board_top_frame(e.L.window_origin("Board", w)))

    def answer(self, kind: int) -> None:
        answers = len(self.out.matching(ANSWERED))
        e.key(KEY_FOR[kind])
        if not e.wait_until(lambda: len(self.out.matching(ANSWERED)) > answers, 5):
            self.focus_board()  # the key went elsewhere
            e.key(KEY_FOR[kind])
            self.assertTrue(e.wait_until(lambda: len(self.out.matching(ANSWERED)) > answers, 5),
                            "a key press did not answer the question")

    def spin(self, timeout: float = 10) -> tuple[int, re.Match | None]:
        """One spin of the game; answers its question. Returns the game's result
        and the settle the watcher logged for it (None when it logged none)."""
        shown, settles = len(self.results()), len(self.out.matching(SETTLED))
        self.send("next")
        self.assertTrue(e.wait_until(lambda: len(self.results()) > shown, 20), "the game did not spin")
        kind = self.results()[-1]
        if not e.wait_until(lambda: len(self.out.matching(SETTLED)) > settles, timeout):
            return kind, None
        m = self.out.matching(SETTLED)[settles]
        if m.group(2) == "asked":
            self.answer(kind)
        return kind, m

    def during(self, command: str, done: str, kind: int) -> dict:
        """A desktop act during a rest; what the watcher made of it."""
        settles = len(self.out.matching(SETTLED))
        marks = len([l for l in self.truth() if l.startswith(done)])
        self.send(command)
        self.assertTrue(e.wait_until(lambda: len([l for l in self.truth() if l.startswith(done)]) > marks, 10),
                        f"the game did not do {command}")
        time.sleep(1.0)  # to see that nothing more settles
        new = self.out.matching(SETTLED)[settles:]
        recorded = [int(m.group(3)) for m in new if m.group(3)]
        return {"doubled": sum(1 for k in recorded if k == kind),
                "invented": sum(1 for k in recorded if k != kind),
                "asked as a spin": sum(1 for m in new if not m.group(3))}

    def journal(self) -> list[tuple[int, str]]:
        """The spins on the recorder's journal, not taken back: (code, source)."""
        path = os.path.join(self.tmp.name, "data", "road-recorder", "road.db")
        if not os.path.exists(path):
            return []
        with contextlib.closing(sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)) as db:
            return db.execute("SELECT code, source FROM spins WHERE taken_back = 0 ORDER BY id").fetchall()

    def test_hostile_desktop_records_only_the_games_spins(self):
        self.start()
        for _ in range(9):  # teaching: each of the nine asked and answered
            _, m = self.spin()
            self.assertIsNotNone(m, "a teaching spin never settled")
        counts: dict[str, dict] = {}
        wrong = []

        def add(act: str, seen: dict) -> None:
            total = counts.setdefault(act, {"doubled": 0, "invented": 0, "asked as a spin": 0, "times": 0})
            total["times"] += 1
            for k, v in seen.items():
                total[k] += v

        for act in ["cover", "close", "rest", "cover", "close", "rest", "cover", "close"]:
            kind, m = self.spin()
            self.assertIsNotNone(m, f"a result ({kind}) never settled")
            if m.group(3) and int(m.group(3)) != kind:
                wrong.append((kind, int(m.group(3))))
            if act == "cover":
                add("covered 1.5 s during its rest", self.during("cover 1500", "uncovered", kind))
            elif act == "close":
                add("game window closed 1.5 s and reopened", self.during("close 1500", "reopened", kind))
            # "rest": the next spin right after the settle, a rest of well under 1 s

        self.send("border on")
        missed = 0
        for _ in range(4):
            kind, m = self.spin(6)
            if m is None:
                missed += 1
            elif m.group(3) and int(m.group(3)) != kind:
                wrong.append((kind, int(m.group(3))))
        self.send("border off")
        restless = [l for l in self.out.poll() if "画面一直在动" in l]

        # The game moved by 10 px after teaching: recognised or asked, never wrong.
        self.send("move 10 0")
        self.assertTrue(e.wait_until(lambda: any(l.startswith("moved") for l in self.truth()), 5))
        moved = {"recognised": 0, "asked": 0, "missed": 0}
        for _ in range(3):
            kind, m = self.spin(6)
            if m is None:
                moved["missed"] += 1
            elif m.group(3):
                moved["recognised"] += 1
                if int(m.group(3)) != kind:
                    wrong.append((kind, int(m.group(3))))
            else:
                moved["asked"] += 1

        # A digit held with the board focused (as since the start): one spin,
        # then a second press another.
        time.sleep(0.5)  # the journal writes in batches
        road = self.journal()
        subprocess.run(["xdotool", "keydown", "6"], check=True)
        time.sleep(2.5)  # held well past the repeat delay
        subprocess.run(["xdotool", "keyup", "6"], check=True)
        e.key("6")
        e.wait_until(lambda: len(self.journal()) > len(road) + 1, 5)
        time.sleep(0.5)  # to see that no late repeat arrives
        held = len(self.journal()) - len(road) - 1

        results = self.results()
        extra = len(self.out.matching(SETTLED)) - len(results)
        # The road as journaled before the held key, against the game's results.
        codes = [code for code, _ in road]
        repeats = sum(1 for a, b in zip(results[9:], results[10:]) if a == b)
        report = "; ".join(f"{act} x{c['times']}: {c['invented']} invented, {c['doubled']} doubled, "
                           f"{c['asked as a spin']} asked as a spin" for act, c in counts.items())
        print(f"\nwatch hostile: {len(results)} results ({repeats} the same as the one before); {report}; "
              f"animated border: {missed} of 4 missed, {len(restless)} restless notes; moved 10 px: {moved}; held 6 for 2.5 s: {held} "
              f"spins; {len(wrong)} recognised wrongly; {extra} settles more than results; "
              f"journal {len(codes)} spins for {len(results)} results")
        self.assertEqual(wrong, [], "recognised wrongly")
        for act, c in counts.items():
            self.assertEqual((c["invented"], c["doubled"]), (0, 0), f"{act}: spins the game never had")
        self.assertEqual(extra, 0, "more spins seen than the game had")
        self.assertEqual(codes, results, "the journal's road is not the game's")
        self.assertEqual(missed, 0, "results behind the animated border were missed")
        self.assertEqual(held, 1, "a held key entered more than one spin")


if __name__ == "__main__":
    unittest.main()
