#!/usr/bin/python3
"""Makes the README's screenshots from the real program.

Run through tests/e2e/with_xvfb.sh (it provides the display):
  tests/e2e/with_xvfb.sh tools/screenshot.py build/src/road-recorder docs [STANDIN]
STANDIN: the stand-in game for the watcher's picture (default: build/tests/watch/standin_game).
On a screen shorter than the layout, the pictures of that screen instead:
  tests/e2e/with_xvfb.sh -s 800x600 tools/screenshot.py build/src/road-recorder docs
makes docs/screenshot-800x600.png and docs/dialog-800x600.png. One picture alone:
  tests/e2e/with_xvfb.sh tools/screenshot.py build/src/road-recorder docs history
With --dialog-only (first), only the pictures of the history window's save
dialog are made again (dialog.png, or dialog-WxH.png on a short screen).
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import rr_e2e as e  # noqa: E402

# A road of 60 spins in pad order (1-8 animals, 10 shark), entered by hand.
ROAD = [3, 6, 2, 7, 3, 1, 6, 7, 5, 2, 3, 10, 6, 7, 2, 3, 8, 6, 1, 7,
        3, 2, 6, 4, 7, 3, 5, 6, 2, 7, 3, 6, 1, 10, 2, 7, 6, 3, 5, 7,
        2, 6, 3, 8, 7, 1, 6, 2, 3, 7, 6, 5, 3, 2, 7, 6, 4, 3, 7, 2]


def main() -> int:
    args = sys.argv[1:]
    dialog_only = args[:1] == ["--dialog-only"]
    if dialog_only:
        args = args[1:]
    binary, out_dir = args[0], args[1]
    e.BINARY = os.path.abspath(binary)
    os.makedirs(out_dir, exist_ok=True)
    if args[2:] == ["history"]:
        history_shot(os.path.join(out_dir, "history.png"))
        return 0
    if e.layout_scale() < 1:
        w, h = e.screen_size()
        if not dialog_only:
            small_screen_shot(os.path.join(out_dir, f"screenshot-{w}x{h}.png"))
        dialog_shot(os.path.join(out_dir, f"dialog-{w}x{h}.png"), crop=False)
        return 0
    if dialog_only:
        dialog_shot(os.path.join(out_dir, "dialog.png"))
        return 0
    app = e.App()
    try:
        app.wait_ready()
        w, _ = e.screen_size()
        L = e.L
        board_left = L.board_left(w)
        board = L.window_origin("Board", w)
        pad = L.window_origin("Pad", w)
        toolbar = L.window_origin("Toolbar", w)

        def toolbar_button(i):
            return e.middle(L.toolbar_rect(i), toolbar)

        for kind in ROAD:
            e.click(*e.middle(L.pad_rect(L.PadShark if kind == 10 else kind), pad))
        for button in (L.Colour, L.Omission):
            e.click(*toolbar_button(button))
            time.sleep(0.2)
        e.click(*toolbar_button(L.Simulate))
        time.sleep(2.5)
        e.move(pad[0] + 20, pad[1] + 20)  # the pad's bare end darkens its plates
        e.move(board_left - 200, 300)
        time.sleep(1.2)
        e.screenshot().save(os.path.join(out_dir, "screenshot.png"))
        e.click(*toolbar_button(L.Simulate))  # stop the simulator
        # Twelve beasts in a row through the global keys: the birds' miss turns red.
        for digit in "567675676576":
            e.key(f"ctrl+alt+{digit}")
        time.sleep(0.5)
        e.click(*e.middle(L.footer_rect(1), board))  # the footer opens the statistics
        time.sleep(0.5)
        e.move(board_left - 200, 700)
        time.sleep(0.3)
        e.screenshot().save(os.path.join(out_dir, "statistics.png"))
        # The settings from the plate in the statistics window's title strip.
        stats = L.window_origin("Statistics", w)
        e.click(*e.middle(L.kStatisticsSettingsPlate, stats))
        time.sleep(0.5)
        e.move(board_left - 200, 700)
        time.sleep(0.3)
        e.screenshot().save(os.path.join(out_dir, "settings.png"))
    finally:
        app.stop()
    standin = args[2] if len(args) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(binary)), "..", "tests", "watch", "standin_game")
    watch_shot(standin, os.path.join(out_dir, "watch.png"))
    dialog_shot(os.path.join(out_dir, "dialog.png"))
    across_shot(os.path.join(out_dir, "across.png"))
    history_shot(os.path.join(out_dir, "history.png"))
    return 0


def at(window: str, rect) -> tuple[int, int]:
    """The middle of a window's rectangle on the screen, at the layout scale."""
    width, _ = e.logical_screen()
    scale = e.layout_scale()
    return e.middle(e.L.scaled_rect(rect, scale), e.L.window_origin(window, width, scale))


def small_screen_shot(path: str) -> None:
    """The whole layout drawn smaller on a short screen: a road in colour and
    miss counts, the statistics window open beside the board."""
    app = e.App()
    try:
        app.wait_ready()
        L = e.L
        for kind in ROAD:
            e.click(*at("Pad", L.pad_rect(L.PadShark if kind == 10 else kind)))
        for button in (L.Colour, L.Omission):
            e.click(*at("Toolbar", L.toolbar_rect(button)))
            time.sleep(0.2)
        e.click(*at("Board", L.footer_rect(1)))  # the footer opens the statistics
        time.sleep(0.5)
        w, h = e.screen_size()
        e.move(w - 1, h - 1)
        time.sleep(0.5)
        e.screenshot().save(path)
    finally:
        app.stop()


def dialog_shot(path: str, crop: bool = True) -> None:
    """The history window's save dialog asking whether to replace a file, in
    Qt's Chinese, above the board."""
    with tempfile.TemporaryDirectory() as home:
        started = time.time()
        app = e.App({"HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"), "LANG": "C.UTF-8"})
        try:
            app.wait_ready()
            L = e.L
            pid = app.proc.pid
            scale = e.layout_scale()
            e.click(*at("Board", L.cell_rect(27, 5)))  # the focus, no entry
            e.xdotool("key", "--delay", "30", "1", "5", "3")
            e.key("ctrl+h")
            size = tuple(L.scaled(v, scale) for v in L.window_size("History"))
            history = e.wait_until(lambda: e.find_window(pid, size), 10)
            if not history:
                raise AssertionError("Ctrl+H showed no history")
            hx, hy, _, _ = e.window_geometry(history)
            before = set(e.windows_of(pid))
            first_row = (L.kHistoryColumnLeft[0], L.kHistoryRowsTop, 40, L.kHistoryRowHeight)

            def dialog_open():
                e.click(*e.middle(L.scaled_rect(first_row, scale), (hx, hy)))
                e.click(*e.middle(L.scaled_rect(L.kHistorySave, scale), (hx, hy)))
                return set(e.windows_of(pid)) - before

            dialog = e.wait_until(dialog_open, 15, 1.0)
            if not dialog:
                raise AssertionError("no save dialog")
            # The suggested name (the run's start minute) is taken; nothing is
            # typed, which a busy machine loses to the name's completion list.
            for t in range(int(started) - 60, int(time.time()) + 60, 60):
                with open(os.path.join(home, time.strftime("road-%Y%m%d-%H%M.csv", time.localtime(t))), "w") as f:
                    f.write("old\n")
            if not e.wait_until(lambda: e.xdotool("getactivewindow").strip() in dialog, 5):
                e.xdotool("windowactivate", "--sync", sorted(dialog)[0])
            e.move(2, e.screen_size()[1] - 2)  # off the dialog's lists
            before = set(e.windows_of(pid))
            # A Return that comes before the name field has the focus is lost.
            for _ in range(4):
                e.key("Return")
                if e.wait_until(lambda: set(e.windows_of(pid)) - before, 4):
                    break
            else:
                raise AssertionError("no overwrite question")
            time.sleep(0.5)
            shot = e.screenshot()
            (shot.crop((200, 0, 1000, 450)) if crop else shot).save(path)
        finally:
            app.stop()


def history_shot(path: str) -> None:
    """The history window with runs at two tables and one imported from a
    file, the imported run picked: its spins beside and its note under the list."""
    with tempfile.TemporaryDirectory() as home:
        config = os.path.join(home, "config")
        os.makedirs(os.path.join(config, "road-recorder"))
        env = {"HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"), "XDG_CONFIG_HOME": config,
               "LANG": "C.UTF-8"}
        L = e.L
        for table, spins in (("二楼 3 号机", ROAD[:23]), ("大厅 8 号机", ROAD[23:])):
            with open(os.path.join(config, "road-recorder", "road-recorder.conf"), "w", encoding="utf-8") as f:
                f.write(f"[table]\nname={table}\n")
            app = e.App(env)
            try:
                app.wait_ready()
                for kind in spins:
                    e.click(*at("Pad", L.pad_rect(L.PadShark if kind == 10 else kind)))
                time.sleep(1.5)  # written within the second
            finally:
                app.stop()
        evening = os.path.join(home, "evening.csv")  # typed: xdotool types ASCII only
        with open(evening, "w", encoding="utf-8") as f:
            f.write("\n".join(["熊猫", "鲨鱼", "燕子", "猴子", "狮子", "兔子", "孔雀", "猴子"]) + "\n")
        app = e.App(env)
        try:
            app.wait_ready()
            pid = app.proc.pid
            scale = e.layout_scale()
            e.click(*at("Board", L.cell_rect(27, 5)))  # the focus, no entry
            e.key("ctrl+h")
            size = tuple(L.scaled(v, scale) for v in L.window_size("History"))
            history = e.wait_until(lambda: e.find_window(pid, size), 10)
            if not history:
                raise AssertionError("Ctrl+H showed no history")
            hx, hy, _, _ = e.window_geometry(history)
            before = set(e.windows_of(pid))

            def dialog_open():
                e.click(*e.middle(L.scaled_rect(L.kHistoryImport, scale), (hx, hy)))
                return set(e.windows_of(pid)) - before

            dialog = e.wait_until(dialog_open, 15, 1.0)
            if not dialog:
                raise AssertionError("no open dialog")
            if not e.wait_until(lambda: e.xdotool("getactivewindow").strip() in dialog, 5):
                e.xdotool("windowactivate", "--sync", sorted(dialog)[0])
            e.xdotool("key", "--delay", "20", "ctrl+a")
            e.xdotool("type", "--delay", "20", evening)
            for _ in range(4):
                e.key("Return")
                if e.wait_until(lambda: not (set(e.windows_of(pid)) - before), 4):
                    break
            else:
                raise AssertionError("the open dialog stayed")
            time.sleep(1.0)
            # The imported run, newest, picked again: its note under the list.
            first_row = (L.kHistoryColumnLeft[0], L.kHistoryRowsTop, 40, L.kHistoryRowHeight)
            e.click(*e.middle(L.scaled_rect(first_row, scale), (hx, hy)))
            time.sleep(0.5)
            e.move(hx + size[0] + 40, hy + size[1] + 40)
            time.sleep(0.5)
            w, h = size
            e.screenshot().crop((hx - 10, hy - 10, hx + w + 10, hy + h + 10)).save(path)
        finally:
            app.stop()


def watch_shot(standin: str, path: str) -> None:
    """The watcher beside the stand-in game's result area: eight animals taught
    by key presses, the ninth result asked about."""
    with tempfile.TemporaryDirectory() as tmp:
        truth = os.path.join(tmp, "truth.txt")
        log = os.path.join(tmp, "recorder.log")
        game = subprocess.Popen([standin, "--log", truth, "--at", "40,60", "--size", "200,200", "--step", "--teach",
                                 "--seed", "3", "--spin", "800"], stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(tmp, "data"), QT_LOGGING_RULES="rr.watch.info=true")
        with open(log, "wb") as out:
            rec = subprocess.Popen([e.BINARY, "--watch", "40,60,200,200"], env=env, stdout=out,
                                   stderr=subprocess.STDOUT)

        def count(text):
            with open(log, encoding="utf-8", errors="replace") as f:
                return f.read().count(text)

        def last_kind():
            with open(truth, encoding="utf-8") as f:
                return int([line for line in f if line.startswith("result ")][-1].split()[2])

        try:
            if not e.wait_until(lambda: count("rr.watch: baseline"), 30):
                raise AssertionError("the recorder did not start watching")
            w, _ = e.screen_size()
            e.click(w - 300 + 18 + 120, 3)  # the board's top frame: keys go to the recorder
            for i in range(1, 10):
                game.stdin.write(b"next\n")
                game.stdin.flush()
                if not e.wait_until(lambda: count(": asked at") >= i, 30):
                    raise AssertionError(f"result {i} was not asked about")
                if i < 9:
                    kind = last_kind()
                    e.key("0" if kind == 10 else str(kind))
                    if not e.wait_until(lambda: count("rr.watch: answered") >= i, 10):
                        raise AssertionError(f"the key for result {i} did not answer")
            time.sleep(0.5)
            e.screenshot().crop((20, 30, 1024, 330)).save(path)
        finally:
            for proc in (rec, game):
                proc.terminate()
                proc.wait(10)


# The slots of each outcome (1-8 the animals, 10 the shark).
SLOTS = {1: 5, 2: 7, 3: 9, 4: 2, 5: 5, 6: 8, 7: 8, 8: 2, 10: 2}


def fill_journal(path: str) -> None:
    """Six weeks of evenings at two tables, a run each: 二楼 3 号机 drawn with the
    slots' odds, 一楼 7 号机 with the eagle twice as likely as it should be."""
    import random
    import sqlite3
    rng = random.Random(25)
    db = sqlite3.connect(path)
    evening = 1793880000000  # 2026-11-05 20:00 at UTC+8
    for day in range(40):
        if day % 7 == 3:
            continue  # a night off a week
        table = "一楼 7 号机" if day % 2 else "二楼 3 号机"
        weights = {**SLOTS, **({4: 4} if day % 2 else {})}
        start = evening + day * 86400000
        spins = rng.randint(250, 450)
        kinds = rng.choices(list(weights), weights=list(weights.values()), k=spins)
        run = db.execute("INSERT INTO runs(started, ended, cleared, board_rows, table_name) VALUES(?, ?, 1, 46, ?)",
                         (start, start + spins * 20000, table)).lastrowid
        db.executemany("INSERT INTO spins(run, time, utc_offset, code, source, board_rows) VALUES(?, ?, 28800, ?, 'pad', 46)",
                       [(run, start + i * 20000, k) for i, k in enumerate(kinds)])
    db.commit()
    db.close()


def across_shot(path: str) -> None:
    """The window that looks across runs over six weeks at two tables, the
    table whose eagle comes up too often picked."""
    with tempfile.TemporaryDirectory() as tmp:
        env = {"XDG_DATA_HOME": os.path.join(tmp, "data")}
        w, _ = e.screen_size()
        L = e.L
        board = L.window_origin("Board", w)
        # One spin to make the journal in the program's own layout, then the evenings.
        app = e.App(env)
        try:
            app.wait_ready()
            e.click(*e.middle(L.pad_rect(1), L.window_origin("Pad", w)))
            time.sleep(0.5)
        finally:
            app.stop()
        fill_journal(os.path.join(tmp, "data", "road-recorder", "road.db"))
        app = e.App(env)
        try:
            app.wait_ready()
            e.click(*e.middle(L.cell_rect(27, 5), board))
            e.key("ctrl+h")
            time.sleep(1.0)
            e.click(*e.middle(L.kHistoryAcross, L.window_origin("History", w)))
            time.sleep(1.5)
            across = L.window_origin("Across", w)
            x, y, bw, bh = L.kAcrossTable
            e.click(*e.middle((x + bw, y, L.kAcrossStepWidth, bh), across))  # 一楼 7 号机
            time.sleep(1.5)
            e.move(board[0] - 20, 700)
            time.sleep(0.3)
            aw, ah = L.window_size("Across")
            e.screenshot().crop((across[0] - 10, across[1] - 10, across[0] + aw + 10, across[1] + ah + 10)).save(path)
        finally:
            app.stop()


if __name__ == "__main__":
    sys.exit(main())
