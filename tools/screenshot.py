#!/usr/bin/python3
"""Makes the README's screenshots from the real program.

Run through tests/e2e/with_xvfb.sh (it provides the display):
  tests/e2e/with_xvfb.sh tools/screenshot.py build/src/road-recorder docs
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import rr_e2e as e  # noqa: E402

# A road of 60 spins in pad order (1-8 animals, 10 shark), entered by hand.
ROAD = [3, 6, 2, 7, 3, 1, 6, 7, 5, 2, 3, 10, 6, 7, 2, 3, 8, 6, 1, 7,
        3, 2, 6, 4, 7, 3, 5, 6, 2, 7, 3, 6, 1, 10, 2, 7, 6, 3, 5, 7,
        2, 6, 3, 8, 7, 1, 6, 2, 3, 7, 6, 5, 3, 2, 7, 6, 4, 3, 7, 2]


def main() -> int:
    binary, out_dir = sys.argv[1], sys.argv[2]
    e.BINARY = os.path.abspath(binary)
    os.makedirs(out_dir, exist_ok=True)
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
    finally:
        app.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
